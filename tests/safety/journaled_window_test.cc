// The window's safety net as the programs put it in place (the one wiring
// of both windows and the command line), on Linux and under Wine: each scan
// and each One File is a run of its own, and its journal keeps what every
// shortcut it deleted said.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drivemend/safety/journaled_session.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/timer_clock.h"
#include "scripted_host.h"
#include "shell_link_writer.h"
#include "temp_dir.h"
#include "test_machine.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// Every run's journal, one text each.
std::vector<std::string> journals(const fs::path& home) {
  std::vector<std::string> texts;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(home / "journal", ec)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    texts.push_back(s.str());
  }
  return texts;
}

// The journal of the run of that kind, "" when there is none.
std::string journalOf(const std::vector<std::string>& texts, const std::string& kind) {
  for (const std::string& text : texts)
    if (text.find("\"kind\":\"" + kind + "\"") != std::string::npos) return text;
  return {};
}

// The journal line of the shortcut's deletion (the path JSON-escaped).
std::string deletionOf(const std::string& journal, const std::string& path) {
  std::string escaped;
  for (char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  std::istringstream lines(journal);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"" + escaped + "\"") != std::string::npos && line.find("\"shortcut") != std::string::npos)
      return line;
  }
  return {};
}

TEST(JournaledWindowTest, EachRunOfTheWindowJournalsWhatItsShortcutsSaid) {
  TestMachine m;
  const CodePage& cp = m.platform().env.codePage();
  m.folder('E', "Photos", attr::Hidden | attr::System);
  m.file('E', "Photos/beach.jpg", "jpeg");
  ShellLinkSpec photos;
  photos.localBasePath = "C:\\Windows\\System32\\wscript.exe";
  photos.arguments = "/e:VBScript \"Photos\\..\\x.vbs\"";
  photos.workingDir = "%~dp0";
  m.file('E', "Photos.lnk", writeShellLink(photos, cp));
  m.file('E', "broken.lnk", std::string("L\0\0\0not a shortcut", 18));

  TempDir workDir;
  ScriptedHost host;
  std::vector<std::string> problems;
  {
    // As the mains build the window.
    safety::JournaledSession journaled(m.platform(), [&problems](const std::string& problem, ErrorCode) {
      problems.push_back(problem);
    });
    ui::frmMain form(journaled.platform(), host);
    form.onRunStart = journaled.runStarts();
    {
      WorkingDirectory cwd(workDir.path());
      form.Form_Load();
    }
    ui::TimerClock clock({&form.Timer1, &form.Timer2, &form.Timer10});
    form.Command1.click();
    for (int guard = 0; form.Timer10.interval() != 0 && guard < 100000; ++guard) clock.advance(10);
    ASSERT_EQ(0, form.Timer10.interval()) << "the scan did not end";
    EXPECT_FALSE(m.exists('E', "Photos.lnk"));
    EXPECT_FALSE(m.exists('E', "broken.lnk"));

    // One File on a shortcut the scan leaves (it is not in the root).
    ShellLinkSpec inner;
    inner.localBasePath = "E:\\sys\\helper.exe";
    m.file('E', "Photos/inner.lnk", writeShellLink(inner, cp));
    form.Check5.setValue(1);
    form.Text1.setText(TestMachine::path('E', "Photos\\inner.lnk"));
    form.Command2.click();
    EXPECT_FALSE(m.exists('E', "Photos/inner.lnk"));
    EXPECT_EQ(3u, journaled.deletedShortcuts().size());
  }  // the program ends: the last run's journal is closed
  EXPECT_TRUE(problems.empty()) << problems.front();

  const std::vector<std::string> texts = journals(m.home());
  EXPECT_EQ(2u, texts.size());
  const std::string scan = journalOf(texts, "scan");
  const std::string photosLine = deletionOf(scan, "E:\\Photos.lnk");
  EXPECT_NE(std::string::npos, photosLine.find("\"shortcutTarget\":\"C:\\\\Windows\\\\System32\\\\wscript.exe\""))
      << scan;
  EXPECT_NE(std::string::npos, photosLine.find("\"shortcutWorkingDir\":\"%~dp0\"")) << photosLine;
  EXPECT_NE(std::string::npos,
            deletionOf(scan, "E:\\broken.lnk").find("\"shortcutUnreadable\":\"shorter than a ShellLinkHeader\""))
      << scan;
  const std::string oneFile = journalOf(texts, "one-file");
  EXPECT_NE(std::string::npos,
            deletionOf(oneFile, "E:\\Photos\\inner.lnk").find("\"shortcutTarget\":\"E:\\\\sys\\\\helper.exe\""))
      << oneFile;
}

}  // namespace
}  // namespace drivemend::test
