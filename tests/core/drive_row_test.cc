#include "drivemend/core/drive_row.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace drivemend {
namespace {

// Answers from tables and remembers every question, so a test can tell how
// often and with what text each query was made.
class RecordingVolumes : public Volumes {
 public:
  std::map<std::string, int> types;                 // root text -> code
  std::map<std::string, std::uint64_t> totals;      // head -> total; absent: query fails
  std::vector<std::string> typeQueries;
  std::vector<std::string> spaceQueries;

  std::vector<std::string> driveEntries() override { return {}; }
  int driveType(const std::string& rootPath) override {
    typeQueries.push_back(rootPath);
    const auto it = types.find(rootPath);
    return it == types.end() ? drive_type::NoRootDir : it->second;
  }
  Result<DiskSpace> diskSpace(const std::string& drive) override {
    spaceQueries.push_back(drive);
    const auto it = totals.find(drive);
    if (it == totals.end()) return ErrorCode::DiskNotReady;
    DiskSpace space;
    space.total = it->second;
    space.freeToCaller = it->second / 2;
    space.totalFree = it->second / 2;
    return space;
  }
  Result<VolumeIdentity> volumeIdentity(const std::string&) override { return ErrorCode::DiskNotReady; }
};

struct SizeCase {
  std::uint64_t bytes;
  char separator;
  const char* expected;
};

TEST(DriveSizeTextTest, ScaleUnitsAndPadding) {
  const SizeCase cases[] = {
      // The worked values.
      {0, '.', "0  MB"},
      {737'280'000, '.', "702  MB"},
      {1'000'000'000, '.', "952  MB"},
      {1'049'999'999, '.', "1  GB"},
      {2'000'000'000, '.', "001.904  GB"},
      {3'909'091'328, '.', "003.722  GB"},
      {4'200'500'000, '.', "4  GB"},
      {15'997'124'608, '.', "015.235  GB"},
      {80'023'715'840, '.', "076.213  GB"},
      {250'056'704'000, '.', "238.149  GB"},
      {500'105'217'024, '.', "0476.29  GB"},
      {1'000'202'039'296, '.', "952.573  GB"},
      {2'000'396'321'280, '.', "1905.139  GB"},
      // 999 thousandths stay in MB, 1000 switch to GB.
      {1'048'950'000, '.', "999  MB"},
      {1'050'000'000, '.', "1  GB"},
      // Only texts of 5 and 6 characters are padded.
      {3'906'000'000, '.', "3.72  GB"},
      {13'125'000'000, '.', "12.5  GB"},
      // The user's separator counts as one character of the length rule.
      {2'000'000'000, ',', "001,904  GB"},
      {500'105'217'024, ',', "0476,29  GB"},
      // Beyond 4 GiB and beyond what 32-bit steps could hold.
      {4'294'967'296, '.', "4.09  GB"},
      {21'474'836'474'999, '.', "20452.225  GB"},
      {100'000'000'000'000, '.', "95238.095  GB"},
      {18'446'744'073'709'551'615u, '.', "17568327689.247  GB"},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(c.expected, DriveSizeText(c.bytes, c.separator)) << c.bytes << " with '" << c.separator << "'";
  }
}

TEST(DriveSizeTextTest, StepsRoundToNearestRatherThanCut) {
  // 1,035,000 bytes: 103.5 ten-thousandths round to 104, so 4 twenty-firsts
  // come off and 99.5 rounds to 100, one thousandth. Cutting either step
  // instead of rounding shows 0.
  EXPECT_EQ("1  MB", DriveSizeText(1'035'000, '.'));
  EXPECT_EQ("0  MB", DriveSizeText(1'034'999, '.'));
  EXPECT_EQ("1  GB", DriveSizeText(1'049'995'000, '.'));
  EXPECT_EQ("999  MB", DriveSizeText(1'049'984'999, '.'));
}

struct RowCase {
  const char* entry;
  std::optional<int> type;                // answered for entry + "\"; none: no root
  std::optional<std::uint64_t> total;     // none: the space query fails
  const char* text;
  DriveIcon icon;
  const char* size;
  bool asksSpace;
};

TEST(MakeDriveRowTest, RowsFromEntries) {
  const RowCase cases[] = {
      {"c:", drive_type::Fixed, 80'023'715'840, "       Local Disk (C:)", DriveIcon::HardDisk, "076.213  GB", true},
      {"e:", drive_type::Removable, 3'909'091'328, "       Removable Disk (E:)", DriveIcon::Removable, "003.722  GB", true},
      {"d:", drive_type::CdRom, std::nullopt, "       CD Drive (D:)", DriveIcon::CdDrive, "0  MB", true},
      {"a:", drive_type::Removable, 1'457'664, "       Removable Disk (A:)", DriveIcon::Removable, "0  MB", false},
      {"b:", drive_type::Removable, 1'457'664, "       Removable Disk (B:)", DriveIcon::Removable, "0  MB", false},
      {"f:", drive_type::Remote, 0, "       Removable Disk (F:)", DriveIcon::HardDisk, "0  MB", true},
      {"g:", drive_type::RamDisk, 0, "        (G:)", DriveIcon::None, "0  MB", true},
      {"h:", drive_type::Unknown, 0, "        (H:)", DriveIcon::None, "0  MB", true},
      {"i:", 9, 0, "        (I:)", DriveIcon::None, "0  MB", true},
      {"j:", std::nullopt, 0, "       Local Disk (J:)", DriveIcon::HardDisk, "0  MB", true},
      // A label part keeps its text; the type query names no root and says 1.
      {"c: [SYSTEM]", std::nullopt, 80'023'715'840, "        [SYSTEM] (C:)", DriveIcon::HardDisk, "076.213  GB", true},
      // Even where the platform would answer the labelled text, a label part
      // is never replaced.
      {"k: [DATA]", drive_type::Removable, 0, "        [DATA] (K:)", DriveIcon::Removable, "0  MB", true},
      {"E:", drive_type::Removable, 0, "       Removable Disk (E:)", DriveIcon::Removable, "0  MB", true},
  };
  for (const RowCase& c : cases) {
    RecordingVolumes volumes;
    const std::string entry = c.entry;
    if (c.type) volumes.types[entry + "\\"] = *c.type;
    std::string head = entry.substr(0, 2);
    head[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(head[0])));
    if (c.total) volumes.totals[head] = *c.total;

    const DriveRow row = MakeDriveRow(volumes, entry, '.');

    SCOPED_TRACE(entry);
    EXPECT_EQ(c.text, row.text);
    EXPECT_EQ(c.icon, row.icon);
    EXPECT_EQ(c.size, row.sizeText);
    EXPECT_EQ(std::vector<std::string>{entry + "\\"}, volumes.typeQueries);
    EXPECT_EQ(c.asksSpace ? std::vector<std::string>{head} : std::vector<std::string>{}, volumes.spaceQueries);
  }
}

TEST(MakeDriveRowTest, SizeUsesTheUsersSeparator) {
  RecordingVolumes volumes;
  volumes.types["e:\\"] = drive_type::Removable;
  volumes.totals["E:"] = 2'000'000'000;
  EXPECT_EQ("001,904  GB", MakeDriveRow(volumes, "e:", ',').sizeText);
}

TEST(MakeDriveRowTest, ShortEntriesDoNotBreak) {
  for (const std::string entry : {"", "z"}) {
    RecordingVolumes volumes;
    const DriveRow row = MakeDriveRow(volumes, entry, '.');
    EXPECT_EQ(std::vector<std::string>{entry + "\\"}, volumes.typeQueries);
    EXPECT_EQ(DriveIcon::HardDisk, row.icon) << "no root answers 1";
    EXPECT_EQ("0  MB", row.sizeText);
  }
}

}  // namespace
}  // namespace drivemend
