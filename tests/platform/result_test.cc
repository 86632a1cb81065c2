#include <gtest/gtest.h>

#include "drivemend/platform/result.h"

namespace drivemend {
namespace {

// Builds one Result from a value and one from an error code; valueOr(3) gives 3 because the failed
// one holds no value.
TEST(ResultTest, CarriesValueOrCode) {
  Result<int> good = 7;
  Result<int> bad = ErrorCode::FileNotFound;
  EXPECT_TRUE(good.isOk());
  EXPECT_EQ(7, good.value());
  EXPECT_FALSE(bad.isOk());
  EXPECT_EQ(ErrorCode::FileNotFound, bad.code());
  EXPECT_EQ(3, bad.valueOr(3));
  EXPECT_FALSE(bad.status().isOk());
  EXPECT_NE(0, errorNumber(bad.code()));
}

}  // namespace
}  // namespace drivemend
