// drivemend-cli.exe host on the Wine prefix's PC: each worm's layout
// planted beside the PC's own entries is reported, exactly those, each in
// its class; nothing is changed by a report.

#include <gtest/gtest.h>

#include <map>

#include "cli_fixture.h"
#include "json_reader.h"
#include "planted_pc.h"
#include "shell_link_writer.h"
#include "temp_dir.h"
#include "worm_layouts.h"

namespace drivemend::test {
namespace {

// Maps each finding's place to its class. Unreadable output records a failure and gives an empty
// map, so a caller expecting findings fails too.
std::map<std::string, std::string> flaggedOf(const CliRun& run) {
  std::map<std::string, std::string> out;
  const std::optional<JsonValue> json = parseJson(run.out);
  EXPECT_TRUE(json) << run.out;
  if (!json) return out;
  for (const JsonValue& f : json->member("findings")->array) {
    out[f.member("where")->string] = f.member("class")->string;
  }
  return out;
}

std::vector<std::string> homeArgs(const TempDir& home, std::initializer_list<std::string> words) {
  std::vector<std::string> args = {"--home", home.str()};
  args.insert(args.end(), words.begin(), words.end());
  return args;
}

// The baseline for the exact comparisons below: a finding of the PC's own would turn up in them as
// an extra entry.
TEST(HostReportTest, APcWithNothingOfTheWormsReportsNothing) {
  TempDir home;
  const CliRun run = runCli(homeArgs(home, {"host"}));
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  // Compares from the very start of the output, so with no findings the counts must come first.
  EXPECT_EQ("re-infects sticks: 0, suspicious: 0, hides files: 0", run.out.substr(0, run.out.find(", not flagged")));
}

TEST(HostReportTest, ReportsExactlyThePlantedLayoutsEachInItsClass) {
  PlantedPc pc;
  const WormLayouts layouts(pc);
  TempDir home;
  std::map<std::string, std::string> before;
  for (const std::string& f : layouts.wormFiles) before[f] = readFileNow(f);
  const CliRun run = runCli(homeArgs(home, {"host", "--json"}));
  // Exit code 1 means that something was flagged, not that the run broke down.
  EXPECT_EQ(1, run.exitCode) << run.err;
  // Comparing whole maps fails on a missing finding, an extra one or a wrong class alike.
  EXPECT_EQ(layouts.flagged, flaggedOf(run)) << run.out;
  // The lines say the same, one per finding, and the counts.
  const CliRun text = runCli(homeArgs(home, {"host"}));
  EXPECT_EQ(1, text.exitCode);
  // The leading line break requires the counts to follow the finding lines; 6 suspicious and 1
  // that hides files make seven findings.
  EXPECT_NE(std::string::npos, text.out.find("\nre-infects sticks: 0, suspicious: 6, hides files: 1, not flagged: "))
      << text.out;
  for (const auto& [where, cls] : layouts.flagged) {
    // Class and place are looked up separately, with their tabs, so a longer path that merely
    // contains the place does not match.
    EXPECT_NE(std::string::npos, text.out.find(cls + "\t")) << where;
    EXPECT_NE(std::string::npos, text.out.find("\t" + where + "\t")) << where;
  }
  // A report changes nothing.
  EXPECT_TRUE(running(layouts.scriptHost));
  for (const auto& [file, bytes] : before) EXPECT_EQ(bytes, readFileNow(file)) << file;
  for (const WormLayouts::Value& v : layouts.wormValues) EXPECT_TRUE(readValueNow(v.key, v.name)) << v.name;
}

// The stick's shortcuts started x.js; the same x.js under the PC's Run is
// what re-infects the sticks.
TEST(HostReportTest, TheScannedSticksPayloadUnderRunReinfectsSticks) {
  // The same CliDrives serves the scan and the later host run, so the second can draw on what the
  // first found on the stick.
  CliDrives cli;
  const std::string worm = "var fso = new ActiveXObject('Scripting.FileSystemObject'); // spread to every stick";
  cli.machine.folder('E', "Photos", attr::Hidden | attr::System);
  cli.machine.folder('E', "sys", attr::Hidden);
  cli.machine.file('E', "sys/x.js", worm, attr::Hidden);
  cli.machine.file('E', "Photos.lnk",
                   pcShortcut("C:\\Windows\\System32\\cmd.exe", "/c start wscript //B \"sys\\x.js\" & start explorer Photos"));
  const CliRun scan = cli.run({"scan", "E:"});
  // Stops here if the scan failed, since the host report below depends on the payload it found.
  ASSERT_EQ(0, scan.exitCode) << scan.err;
  ASSERT_TRUE(hasLine(scan.lines(), "payload: E:\\sys\\x.js")) << scan.out;

  PlantedPc pc;
  const PcFolders f = pcFolders();
  const std::string planted = f.appData + "\\x.js";
  // Same name and same bytes as on the stick, but in another folder, so the match cannot rest on
  // the full path.
  pc.file(planted, worm);
  pc.value({"HKCU", 0, kRunKey}, "dmt-js", textData("wscript.exe //B \"" + planted + "\""));
  const CliRun run = cli.run({"host", "--json"});
  EXPECT_EQ(1, run.exitCode);
  // Exactly one finding is expected, at the Run value; the script it starts gets no entry of its
  // own.
  const std::map<std::string, std::string> expected = {{"HKCU\\" + kRunKey + " [dmt-js]", "re-infects sticks"}};
  EXPECT_EQ(expected, flaggedOf(run)) << run.out;
  // Searches the raw JSON, where each backslash of the path is doubled; the C++ literal doubles it
  // once more. The text stops after "run " because what follows varies.
  EXPECT_NE(std::string::npos, run.out.find("E:\\\\sys\\\\x.js (on the stick, run ")) << run.out;
}

}  // namespace
}  // namespace drivemend::test
