// drivemend-cli.exe host --clean on the Wine prefix's PC, then undo: the
// planted layouts removed and their script host ended, the PC's own
// entries untouched, a second check clean, and every value and file back
// byte for byte after undo.

#include <gtest/gtest.h>

#include <map>

#include "cli_fixture.h"
#include "planted_pc.h"
#include "temp_dir.h"
#include "wine_drive.h"
#include "worm_layouts.h"

namespace drivemend::test {
namespace {

// Every call in a test passes the same home directory, so a later undo works from the home that
// the earlier clean was given.
CliRun cli(const TempDir& home, std::initializer_list<std::string> words) {
  std::vector<std::string> args = {"--home", home.str()};
  args.insert(args.end(), words.begin(), words.end());
  return runCli(args);
}

// Cuts the counts line just before ", not flagged", because the number after it depends on the
// PC's own entries. Without a counts line the result is empty, which matches no expected text.
std::string countsOf(const CliRun& run) {
  for (const std::string& line : run.lines()) {
    if (line.rfind("re-infects sticks: ", 0) == 0) return line.substr(0, line.find(", not flagged"));
  }
  return "";
}

// An empty optional records that the value was absent, so a comparison also notices a value that
// should be missing but exists.
struct Saved {
  std::map<std::string, std::optional<RegistryData>> values;
  std::map<std::string, std::string> files;
};

// Joins hive, view, path and name into one map key, so the same path in two views stays apart:
// HKCU, view 0, path P and name Hidden give "HKCU0P[Hidden".
std::string valueName(const WormLayouts::Value& v) { return v.key.hive + std::to_string(v.key.view) + v.key.path + "[" + v.name; }

// Reads the registry and the disk as they are at the call, not what was planted. The keys come
// from the layouts alone, so snapshots taken before, between and after the runs can be compared
// entry by entry.
Saved saved(const WormLayouts& layouts) {
  Saved s;
  for (const auto* list : {&layouts.wormValues, &layouts.ownValues, &layouts.explorerValues}) {
    for (const WormLayouts::Value& v : *list) s.values[valueName(v)] = readValueNow(v.key, v.name);
  }
  for (const auto* list : {&layouts.wormFiles, &layouts.ownFiles}) {
    for (const std::string& f : *list) s.files[f] = readFileNow(f);
  }
  return s;
}

TEST(HostCleanTest, RemovesThePlantedLayoutsAndUndoBringsEveryOneBack) {
  PlantedPc pc;
  const WormLayouts layouts(pc);
  TempDir home;
  // Must come after the layouts are planted and before the clean, since undo is measured against
  // this state.
  const Saved before = saved(layouts);

  // The planted layouts are classed as suspicious, so without --include-suspicious the clean would
  // leave them in place, as the next test shows.
  const CliRun clean = cli(home, {"host", "--clean", "--include-suspicious"});
  EXPECT_EQ(0, clean.exitCode) << clean.out << clean.err;
  EXPECT_TRUE(hasLine(clean.lines(), "ended: process " + std::to_string(layouts.scriptHost) + " (wscript.exe)"))
      << clean.out;
  EXPECT_FALSE(running(layouts.scriptHost));
  for (const WormLayouts::Value& v : layouts.wormValues) EXPECT_FALSE(readValueNow(v.key, v.name)) << v.name;
  for (const std::string& f : layouts.wormFiles) EXPECT_FALSE(fileExists(f)) << f;
  EXPECT_FALSE(fileExists(layouts.wormTaskFile));
  // Explorer's settings are written, not deleted: hidden files 1 (shown), protected system files 1
  // (shown), hiding of extensions 0 (off). The policy below is removed instead, so it must read
  // back as absent.
  EXPECT_TRUE(readValueNow({"HKCU", 0, kAdvancedKey}, "Hidden") == dwordData(1));
  EXPECT_TRUE(readValueNow({"HKCU", 0, kAdvancedKey}, "ShowSuperHidden") == dwordData(1));
  EXPECT_TRUE(readValueNow({"HKCU", 0, kAdvancedKey}, "HideFileExt") == dwordData(0));
  EXPECT_FALSE(readValueNow({"HKCU", 0, kPolicyKey}, "NoFolderOptions"));
  // The PC's own entries stay as they were.
  const Saved cleaned = saved(layouts);
  // The explorerValues are left out here because the clean is meant to change them.
  for (const WormLayouts::Value& v : layouts.ownValues) EXPECT_TRUE(cleaned.values.at(valueName(v)) == before.values.at(valueName(v)));
  for (const std::string& f : layouts.ownFiles) EXPECT_EQ(before.files.at(f), cleaned.files.at(f)) << f;

  // Without --clean this run only reports; exit code 0 goes with nothing flagged.
  const CliRun second = cli(home, {"host"});
  EXPECT_EQ(0, second.exitCode) << second.out;
  EXPECT_EQ("re-infects sticks: 0, suspicious: 0, hides files: 0", countsOf(second));

  const CliRun undo = cli(home, {"undo"});
  EXPECT_EQ(0, undo.exitCode) << undo.out << undo.err;
  EXPECT_TRUE(hasLine(undo.lines(), "note: process " + std::to_string(layouts.scriptHost) +
                                        " (C:\\windows\\system32\\wscript.exe) stays ended: it starts at the next "
                                        "logon from the entry put back"))
      << undo.out;
  const Saved after = saved(layouts);
  // Walks the snapshot from before the clean, so a value that was absent then must be absent
  // again, not merely reset.
  for (const auto& [name, value] : before.values) EXPECT_TRUE(after.values.at(name) == value) << name;
  for (const auto& [file, bytes] : before.files) EXPECT_EQ(bytes, after.files.at(file)) << file;
  // Registered again; Wine's scheduler keeps no task's command
  // (wine_differences.md, "The Task Scheduler keeps no task's program").
  EXPECT_TRUE(fileExists(layouts.wormTaskFile));
  if (!underWine()) {
    EXPECT_EQ(before.files.at(layouts.wormTaskFile), readFileNow(layouts.wormTaskFile));
  }
  // Undo puts the entries back but does not start the script host again, as its note says.
  EXPECT_FALSE(running(layouts.scriptHost));
}

TEST(HostCleanTest, WithoutAskingForTheSuspiciousOnlyExplorerIsShownAgain) {
  PlantedPc pc;
  const WormLayouts layouts(pc);
  TempDir home;
  const Saved before = saved(layouts);
  const CliRun clean = cli(home, {"host", "--clean"});
  EXPECT_EQ(0, clean.exitCode) << clean.out << clean.err;
  // Leaving suspicious entries behind is no failure: the exit code is still 0, and this line tells
  // how many remain.
  EXPECT_TRUE(hasLine(clean.lines(), "left: 6 suspicious (--include-suspicious takes them too)")) << clean.out;
  EXPECT_TRUE(running(layouts.scriptHost));
  for (const WormLayouts::Value& v : layouts.wormValues) EXPECT_TRUE(readValueNow(v.key, v.name)) << v.name;
  for (const std::string& f : layouts.wormFiles) EXPECT_TRUE(fileExists(f)) << f;
  // The hidden-files setting belongs to the class that a plain --clean repairs, so it changes even
  // though the six others stay.
  EXPECT_TRUE(readValueNow({"HKCU", 0, kAdvancedKey}, "Hidden") == dwordData(1));
  const CliRun undo = cli(home, {"undo"});
  EXPECT_EQ(0, undo.exitCode) << undo.out << undo.err;
  const Saved after = saved(layouts);
  for (const auto& [name, value] : before.values) EXPECT_TRUE(after.values.at(name) == value) << name;
}

}  // namespace
}  // namespace drivemend::test
