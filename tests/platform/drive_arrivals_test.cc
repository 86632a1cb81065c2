// Which drives came and went between two looks (DriveArrivals) over drives
// of the drive table, and the mount table's change event that wakes a
// waiting watch (DriveChanges) with real mounts of a private namespace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivemend/platform/drive_arrivals.h"
#include "drivemend/platform/drive_changes.h"
#include "private_mounts.h"
#include "temp_dir.h"
#include "test_machine.h"

namespace drivemend::test {
namespace {

// "+E:LABEL" for an arrival, "-E:LABEL" for a drive that left.
std::vector<std::string> described(const std::vector<DriveEvent>& events) {
  std::vector<std::string> out;
  for (const DriveEvent& e : events) {
    out.push_back(std::string(e.kind == DriveEvent::Kind::Arrived ? "+" : "-") + e.drive.letter + ":" +
                  e.drive.label);
  }
  return out;
}

struct ArrivalCase {
  const char* what;
  std::vector<DriveSpec> before;
  std::vector<DriveSpec> after;
  std::vector<std::string> events;
};

TEST(DriveArrivalsTest, DrivesAreToldByWhoTheyAreNotByTheirLetter) {
  const std::vector<ArrivalCase> cases = {
      {"nothing changed", {{'E', "removable", "A"}}, {{'E', "removable", "A"}}, {}},
      {"a stick in", {{'E', "removable", "A"}}, {{'E', "removable", "A"}, {'F', "removable", "B"}}, {"+F:B"}},
      {"a stick out", {{'E', "removable", "A"}, {'F', "removable", "B"}}, {{'E', "removable", "A"}}, {"-F:B"}},
      // Another stick under the same letter between two looks.
      {"swapped", {{'E', "removable", "A"}}, {{'E', "removable", "B"}}, {"-E:A", "+E:B"}},
      {"two at once", {}, {{'E', "removable", "A"}, {'F', "removable", "B"}}, {"+E:A", "+F:B"}},
      {"a fixed disk", {}, {{'G', "fixed", "DATA"}}, {"+G:DATA"}},
      // A CD drive, and a card reader with no card, are not followed.
      {"not followed", {}, {{'H', "cdrom", "DISC"}, {'I', "removable", "", false}}, {}},
  };
  for (const ArrivalCase& c : cases) {
    TestMachine m(c.before);
    DriveArrivals arrivals(m.platform().volumes, m.platform().fs);
    arrivals.start();
    m.setDrives(c.after);
    EXPECT_EQ(c.events, described(arrivals.look())) << c.what;
    EXPECT_TRUE(arrivals.look().empty()) << c.what << ": told twice";
  }
}

TEST(DriveArrivalsTest, TheIdentityIsTheSerialOrElseTheLabelAndSize) {
  EXPECT_EQ("serial:1234-ABCD", driveIdentity("1234-ABCD", "STICK", 100));
  EXPECT_EQ("label:STICK:size:100", driveIdentity("", "STICK", 100));
  EXPECT_NE(driveIdentity("", "STICK", 100), driveIdentity("", "STICK", 200));
}

TEST(DriveChangesTest, AMountWakesTheWaitAndInterruptEndsIt) {
  const std::string why = enterPrivateMounts();
  if (!why.empty()) GTEST_SKIP() << why;
  std::string error;
  std::unique_ptr<DriveChanges> changes = DriveChanges::create("/proc/self/mountinfo", error);
  ASSERT_TRUE(changes) << error;
  EXPECT_EQ(DriveChanges::Wake::TimedOut, changes->wait(0));
  TempDir folder;
  {
    ScopedMount mount("tmpfs", folder.path(), "tmpfs");
    ASSERT_TRUE(mount.mounted()) << mount.why();
    EXPECT_EQ(DriveChanges::Wake::Changed, changes->wait(-1));
    // Taken: the next wait sleeps again.
    EXPECT_EQ(DriveChanges::Wake::TimedOut, changes->wait(0));
  }
  EXPECT_EQ(DriveChanges::Wake::Changed, changes->wait(-1));
  EXPECT_FALSE(changes->interrupted());
  changes->interrupt();
  EXPECT_TRUE(changes->interrupted());
  EXPECT_EQ(DriveChanges::Wake::Interrupted, changes->wait(-1));
  EXPECT_EQ(DriveChanges::Wake::Interrupted, changes->wait(-1));
}

}  // namespace
}  // namespace drivemend::test
