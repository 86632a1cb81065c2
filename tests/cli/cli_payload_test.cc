// What the shortcuts started: drives laid out the way the shortcut malware
// families leave them, with real shortcut files. The payload is listed,
// removed into the quarantine when asked, and undo brings all of it back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cli_fixture.h"
#include "json_reader.h"
#include "shell_link_writer.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

// Builds small infected drives on a test machine, runs the command line's scan on them and checks
// what it says about the files the shortcuts start. The layouts function supplies cases that two
// of the tests loop over: one scans without the removal option and expects only a listing, the
// other removes and then undoes. The last test builds its own drive of targets that must not count
// as payload. Real shortcut bytes are written with the machine's own code page, so the scan has to
// read them to find a target.
constexpr std::uint32_t kHS = attr::Hidden | attr::System;
// The name has to be one the code page can show: the scan would otherwise rename the folder and
// the paths expected below would no longer match.
const std::string kBlank = "\xC2\xA0";  // U+00A0: a folder name that shows as nothing

// One drive and what a scan must make of it. The builder may run more than once, since the removal
// test lays the same drive out on a twin first. Payloads are written as the program prints them,
// untouched files as the test machine takes them.
struct Layout {
  const char* what;
  std::function<void(TestMachine&, const CodePage&)> build;
  std::vector<std::string> payloads;   // drive paths
  std::vector<std::string> untouched;  // relative paths that must stay
};

ShellLinkSpec launcher(const std::string& program, const std::string& arguments) {
  ShellLinkSpec s;
  s.localBasePath = program;
  s.arguments = arguments;
  s.iconLocation = "%SystemRoot%\\system32\\SHELL32.dll";
  return s;
}

std::vector<Layout> layouts() {
  return {
      {"a shortcut per hidden folder running a VBS payload through wscript",
       [](TestMachine& m, const CodePage& cp) {
         for (const char* folder : {"Photos", "Work"}) {
           m.folder('E', folder, kHS);
           m.file('E', std::string(folder) + "/a.docx", "doc");
           // Both shortcuts start the same script, yet the layout expects one payload: the count
           // goes by file, not by shortcut. The quoted path is relative and must come out as
           // E:\sys\helper.vbs.
           ShellLinkSpec s = launcher("C:\\Windows\\System32\\cmd.exe",
                                      "/c start wscript /e:VBScript \"sys\\helper.vbs\" & start explorer " +
                                          std::string(folder) + " & exit");
           m.file('E', std::string(folder) + ".lnk", writeShellLink(s, cp));
         }
         m.folder('E', "sys", kHS);
         // Read-only as well, so the removal has to cope with that attribute and undo has to set
         // it again.
         m.file('E', "sys/helper.vbs", "CreateObject(\"WScript.Shell\")", kHS | attr::ReadOnly);
       },
       {"E:\\sys\\helper.vbs"},
       {"Photos/a.docx", "Work/a.docx"}},
      {"the blank-named container with one root shortcut running a JS payload",
       [](TestMachine& m, const CodePage& cp) {
         m.folder('E', kBlank, kHS);
         m.file('E', kBlank + "/thesis.docx", "doc");
         m.folder('E', kBlank + "/Music");
         m.file('E', kBlank + "/Music/song.mp3", "mp3");
         m.folder('E', kBlank + "/WindowsServices", kHS);
         m.file('E', kBlank + "/WindowsServices/helper.js", "var x;", kHS);
         // Here the script's path begins with %~dp0, the folder of the shortcut, which is the
         // drive's root. The expected payload is therefore the full path under E:\.
         ShellLinkSpec s = launcher("C:\\Windows\\System32\\cmd.exe",
                                    "/c start \"\" wscript.exe //B \"%~dp0" + kBlank +
                                        "\\WindowsServices\\helper.js\" & start explorer \"" + kBlank + "\"");
         s.workingDir = "%~dp0";
         m.file('E', "USB DISK.lnk", writeShellLink(s, cp));
       },
       {"E:\\" + kBlank + "\\WindowsServices\\helper.js"},
       {kBlank + "/thesis.docx", kBlank + "/Music/song.mp3"}},
      {"a shortcut running rundll32 on a DLL with an odd extension",
       [](TestMachine& m, const CodePage& cp) {
         m.folder('E', "Data", kHS);
         m.file('E', "Data/report.pdf", "pdf");
         m.file('E', "~$WQ1R.FAT32", "MZ", kHS);
         // Only the part before the comma names the file; what follows is the entry point and
         // further arguments, and must not end up in the payload's path.
         ShellLinkSpec s = launcher("C:\\WINDOWS\\system32\\rundll32.exe", "~$WQ1R.FAT32,_ldr@16 desktop.ini RET TLB");
         m.file('E', "Data.lnk", writeShellLink(s, cp));
         // A decoy beside it: a shortcut that opens the user's own PDF.
         ShellLinkSpec decoy;
         decoy.localBasePath = "E:\\Data\\report.pdf";
         m.file('E', "report.lnk", writeShellLink(decoy, cp));
       },
       {"E:\\~$WQ1R.FAT32"},
       {"Data/report.pdf"}},
  };
}

// Drops the three characters of the drive and turns the slashes round: E:\sys\helper.vbs becomes
// sys/helper.vbs. The path must start with a letter, a colon and a backslash.
std::string relativeOf(const std::string& drivePath) {
  std::string out = drivePath.substr(3);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

TEST(CliPayloadTest, ListedWithoutTheOptionAndLeftWhereItIs) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.what);
    CliDrives cli;
    layout.build(cli.machine, cli.machine.platform().env.codePage());
    const CliRun run = cli.run({"scan", "E:"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    for (const std::string& p : layout.payloads) {
      EXPECT_TRUE(hasLine(run.lines(), "payload: " + p)) << run.out;
      EXPECT_TRUE(cli.machine.exists('E', relativeOf(p))) << p;
    }
    EXPECT_EQ(std::string::npos, run.out.find("payload removed")) << run.out;
    // Counting every line that starts with the word catches extra payloads, such as the same
    // script listed once per shortcut or the decoy's PDF.
    std::size_t listed = 0;
    for (const std::string& line : run.lines()) listed += line.rfind("payload", 0) == 0;
    EXPECT_EQ(layout.payloads.size(), listed) << run.out;
  }
}

TEST(CliPayloadTest, RemovedIntoTheQuarantineCountedAndBroughtBackByUndo) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.what);
    // The same drive scanned without the option first; one drive at a
    // time, as on Windows both are the letter E:.
    CliRun plain;
    {
      CliDrives twin;
      layout.build(twin.machine, twin.machine.platform().env.codePage());
      plain = twin.run({"scan", "E:", "--json"});
    }
    CliDrives cli;
    layout.build(cli.machine, cli.machine.platform().env.codePage());
    const auto before = treeContents(cli.machine.folder('E'));
    // Kept apart from the tree's contents, so that a payload brought back without its hidden or
    // system attribute is noticed too.
    std::map<std::string, std::uint32_t> attributesBefore;
    for (const std::string& p : layout.payloads) attributesBefore[p] = cli.machine.attributes('E', relativeOf(p));

    ASSERT_EQ(0, plain.exitCode) << plain.err;
    const CliRun run = cli.run({"scan", "E:", "--remove-payload", "--json"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::optional<JsonValue> value = parseJson(run.out);
    const std::optional<JsonValue> plainValue = parseJson(plain.out);
    // Stops here when either output does not parse, as the lines below read straight from both
    // values.
    ASSERT_TRUE(value && plainValue) << run.out;
    ASSERT_TRUE(value->member("payloads"));
    ASSERT_EQ(layout.payloads.size(), value->member("payloads")->array.size()) << run.out;
    for (const JsonValue& p : value->member("payloads")->array) {
      ASSERT_TRUE(p.member("removed") && p.member("path"));
      EXPECT_TRUE(p.member("removed")->boolean) << p.member("path")->string;
    }
    // Each removed payload adds one to the virus counter: a layout with one payload must read one
    // more than the plain scan of its twin.
    EXPECT_EQ(plainValue->member("viruses")->number + static_cast<double>(layout.payloads.size()),
              value->member("viruses")->number);
    for (const std::string& p : layout.payloads) EXPECT_FALSE(cli.machine.exists('E', relativeOf(p))) << p;
    for (const std::string& keep : layout.untouched) EXPECT_TRUE(cli.machine.exists('E', keep)) << keep;

    const CliRun undo = cli.run({"undo"});
    ASSERT_EQ(0, undo.exitCode) << undo.err << undo.out;
    // Covers the whole drive, so whatever else the scan deleted or moved must be back as well, not
    // only the payload.
    EXPECT_EQ(before, treeContents(cli.machine.folder('E')));
    for (const std::string& p : layout.payloads) {
      EXPECT_EQ(attributesBefore[p], cli.machine.attributes('E', relativeOf(p))) << p;
    }
  }
}

TEST(CliPayloadTest, NeverAFolderALinkOffTheDriveOrADocument) {
  CliDrives cli;
  TestMachine& m = cli.machine;
  const CodePage& cp = m.platform().env.codePage();
  const TempDir outside;
  m.folder('E', "Photos", kHS);
  m.file('E', "Photos/x.exe", "user's own program, opened by nothing");
  m.link('E', "run.exe", outside.path() / "victim.exe");
  m.file('E', "resume.docx", "doc");
  m.folder('E', "tool.exe");
  // Each shortcut names something that must be left alone: a link leading off the drive, a
  // document handed to a script host, a folder named like a program, and a path that climbs above
  // the root.
  const std::pair<const char*, ShellLinkSpec> shortcuts[] = {
      {"a.lnk", launcher("C:\\Windows\\System32\\cmd.exe", "/c start run.exe & start explorer Photos")},
      {"b.lnk", launcher("C:\\Windows\\System32\\wscript.exe", "resume.docx")},
      {"c.lnk", launcher("E:\\tool.exe", "")},
      {"d.lnk", launcher("C:\\Windows\\System32\\wscript.exe", "..\\..\\etc\\passwd")},
  };
  for (const auto& [name, spec] : shortcuts) m.file('E', name, writeShellLink(spec, cp));
  const CliRun run = cli.run({"scan", "E:", "--remove-payload"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  // The word may appear nowhere in the output, which rules out both a listing and a removal. No
  // name or argument above contains it, so a line about a shortcut cannot set this off.
  EXPECT_EQ(std::string::npos, run.out.find("payload")) << run.out;
  EXPECT_TRUE(m.exists('E', "resume.docx"));
  EXPECT_TRUE(m.isFolder('E', "tool.exe"));
  EXPECT_TRUE(m.exists('E', "Photos/x.exe"));

  // Removal relies on the journal for its undo, so the two options together are refused with exit
  // code 2 and a message naming the option.
  const CliRun refused = cli.run({"scan", "E:", "--remove-payload", "--no-journal"});
  EXPECT_EQ(2, refused.exitCode);
  EXPECT_NE(std::string::npos, refused.err.find("--no-journal")) << refused.err;
}

}  // namespace
}  // namespace drivemend::test
