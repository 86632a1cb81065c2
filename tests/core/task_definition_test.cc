// What a scheduled task's XML starts, from the XML alone: the tasks the
// worms register and the ones Windows and Wine write.

#include "drivemend/core/task_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drivemend {
namespace {

std::string task(const std::string& triggers, const std::string& actions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
         "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
         "  <RegistrationInfo><Author>x</Author></RegistrationInfo>\r\n"
         "  <Triggers>" + triggers + "</Triggers>\r\n"
         "  <Actions Context=\"Author\">" + actions + "</Actions>\r\n</Task>\r\n";
}

TEST(TaskDefinition, ReadsTheProgramsATaskStartsAndWhen) {
  const struct {
    const char* what;
    std::string xml;
    std::vector<TaskExec> actions;
    const char* triggers;
  } cases[] = {
      {"a worm's script host at logon",
       task("<LogonTrigger><Enabled>true</Enabled></LogonTrigger>",
            "<Exec>\r\n  <Command>wscript.exe</Command>\r\n  <Arguments>//B &quot;C:\\Users\\ana\\AppData\\Roaming\\x.js&quot;</Arguments>\r\n</Exec>"),
       {{"wscript.exe", "//B \"C:\\Users\\ana\\AppData\\Roaming\\x.js\"", ""}}, "at logon"},
      {"every five minutes, with a working folder and a numeric entity",
       task("<TimeTrigger><Repetition><Interval>PT5M</Interval></Repetition><StartBoundary>2024-01-01T00:00:00</StartBoundary></TimeTrigger>",
            "<Exec id=\"a\"><Command>%LOCALAPPDATA%\\u&#46;exe</Command><WorkingDirectory> C:\\Temp </WorkingDirectory></Exec>"),
       {{"%LOCALAPPDATA%\\u.exe", "", "C:\\Temp"}}, "on a schedule, every 5 minutes"},
      {"two actions, and a handler that is no program",
       task("<BootTrigger/><LogonTrigger/>",
            "<ComHandler><ClassId>{0}</ClassId></ComHandler><Exec><Command>a.exe</Command></Exec>"
            "<Exec><Command>b.exe</Command><Arguments>&lt;x&gt; &amp; y</Arguments></Exec>"),
       {{"a.exe", "", ""}, {"b.exe", "<x> & y", ""}}, "at logon, at start-up"},
      {"Wine's task, which keeps no command", task("", "<Exec/>"), {}, ""},
      {"an element whose name only begins like Exec", task("", "<ExecX><Command>no.exe</Command></ExecX>"), {}, ""},
      {"a Command outside any Exec", task("", "<Command>no.exe</Command>"), {}, ""},
      {"no Actions at all", "<Task><Exec><Command>no.exe</Command></Exec></Task>", {}, ""},
      {"cut short", task("", "<Exec><Command>a.exe</Command>").substr(0, 200), {}, ""},
      {"an entity that is no character", task("", "<Exec><Command>&#0;a&#xD800;.exe&bogus;</Command></Exec>"),
       {{"&#0;a&#xD800;.exe&bogus;", "", ""}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actions, taskExecActions(c.xml));
    EXPECT_EQ(c.triggers, taskTriggers(c.xml));
  }
}

}  // namespace
}  // namespace drivemend
