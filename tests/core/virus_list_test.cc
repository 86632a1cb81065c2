/*
 * Checks that a list of name and size texts edits both columns as one row, ignores indexes outside
 * it, stops at a fixed capacity and counts sizes in equality. Three of the tests start from the
 * same three-row list, built afresh wherever it is compared, so edits to the list under test
 * cannot reach the expected value.
 */
#include "drivemend/core/virus_list.h"

#include <gtest/gtest.h>

#include <string>

namespace drivemend {
namespace {

VirusList abc() {
  VirusList list;
  list.append("a", "1");
  list.append("b", "2");
  list.append("c", "3");
  return list;
}

TEST(VirusListTest, OperationsKeepNamesAndSizesTogether) {
  VirusList list = abc();
  list.swap(0, 2);
  EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), list.names());
  EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), list.sizes());

  list.removeAt(1);
  EXPECT_EQ((std::vector<std::string>{"c", "a"}), list.names());
  EXPECT_EQ((std::vector<std::string>{"3", "1"}), list.sizes());

  list.set(1, "z", "26");
  EXPECT_EQ("z", list.name(1));
  EXPECT_EQ("26", list.sizeText(1));

  list.clear();
  EXPECT_EQ(0, list.size());
  EXPECT_TRUE(list.sizes().empty());
}

TEST(VirusListTest, IndexesOutsideTheListChangeNothing) {
  VirusList list = abc();
  list.removeAt(-1);
  list.removeAt(3);
  // One index is valid in each swap, 0 here and 1 below, so both arguments need their own range
  // check.
  list.swap(0, 3);
  list.swap(-1, 1);
  list.set(3, "x", "9");
  list.set(-1, "x", "9");
  EXPECT_EQ(abc(), list);
  EXPECT_EQ("", list.name(-1));
  EXPECT_EQ("", list.sizeText(3));
}

TEST(VirusListTest, HoldsAtMost32767Entries) {
  VirusList list;
  for (int i = 0; i < VirusList::kMaxEntries; ++i) ASSERT_TRUE(list.append("n", "0"));
  EXPECT_FALSE(list.append("one", "more"));
  EXPECT_EQ(VirusList::kMaxEntries, list.size());
  EXPECT_EQ("n", list.name(VirusList::kMaxEntries - 1));
  // The limit applies to the current count, not to the appends ever made.
  list.removeAt(0);
  EXPECT_TRUE(list.append("room", "again"));
}

TEST(VirusListTest, EqualityLooksAtBothColumns) {
  VirusList other = abc();
  EXPECT_EQ(abc(), other);
  other.set(2, "c", "4");
  EXPECT_NE(abc(), other);
}

}  // namespace
}  // namespace drivemend
