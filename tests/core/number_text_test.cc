#include "drivemend/core/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace drivemend {
namespace {

TEST(ReadNumberTest, NumberAtTheStartOfAText) {
  const double largest = std::numeric_limits<double>::max();
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"12.50", 12.5},  {"007", 7},         {" 1 2", 12},      {"abc", 0},        {"-3e2x", -300},
      {"", 0},          {"1.5.3", 1.5},     {".5", 0.5},       {"-.5", -0.5},     {"+4", 4},
      {"- 4", -4},      {"--4", 0},         {"1,5", 1},        {"12 MB", 12},     {"\t1\n2", 12},
      {"\r1", 0},       {"1e", 1},          {"1E+", 1},        {"2D3", 2000},     {"2d-1", 0.2},
      {"1e-2", 0.01},   {"1 e 2", 100},     {"1.2e3.4", 1200}, {"12abc34", 12},   {"e5", 0},
      {".", 0},         {"-", 0},           {"0.00 MB", 0},    {"1.5E-06", 1.5e-6},
      {"1e400", largest}, {"-1e400", -largest}, {"1e-400", 0},
      {"12345678901234567890", 12345678901234567890.0},
      {"999999999999999", 999999999999999.0}, {"-1234  File and Folder Changed", -1234},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, readNumber(c.text)) << '"' << c.text << '"';
  }
}

TEST(NumberTextTest, FifteenDigitsAndTheUsersSeparator) {
  struct Case {
    double value;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {0, '.', "0"},
      {-0.0, '.', "0"},
      {7, '.', "7"},
      {12.5, '.', "12.5"},
      {12.5, ',', "12,5"},
      {-300, '.', "-300"},
      {0.1 + 0.2, '.', "0.3"},
      {2.0 / 3.0, '.', "0.666666666666667"},
      {123456.789, '.', "123456.789"},
      {999999999999999, '.', "999999999999999"},
      {-999999999999999, ',', "-999999999999999"},
      {1e15, '.', "1E+15"},
      {1234567890123456, '.', "1.23456789012346E+15"},
      {1e100, '.', "1E+100"},
      {0.0001, '.', "0.0001"},
      {0.00001, '.', "1E-05"},
      {1.5e-6, '.', "1.5E-06"},
      {1.5e-6, ',', "1,5E-06"},
      {-2.5e-7, '.', "-2.5E-07"},
      {std::numeric_limits<double>::max(), '.', "1.79769313486232E+308"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, numberText(c.value, c.separator)) << c.value;
  }
}

TEST(NumberTextTest, SingleHasSevenDigits) {
  struct Case {
    float value;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {0.0f, '.', "0"},
      {550.0f, '.', "550"},
      {0.25f, '.', "0.25"},
      {0.1f, '.', "0.1"},
      {360012.3f, '.', "360012.3"},
      {360012.3f, ',', "360012,3"},
      {1234567.8f, '.', "1234568"},
      {8640000.0f, '.', "8640000"},
      {1.5e7f, '.', "1.5E+07"},
      {0.00005f, '.', "5E-05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, singleText(c.value, c.separator)) << c.value;
  }
}

TEST(ParseNumericTextTest, WholeTextInTheUsersFormat) {
  struct Case {
    const char* text;
    char separator;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1500", '.', 1500},
      {" 1500 ", '.', 1500},
      {"1.5", '.', 1.5},
      {"1,5", ',', 1.5},
      {"-2", '.', -2},
      {"+2", '.', 2},
      {"1e3", '.', 1000},
      {"2.5E-1", '.', 0.25},
      {".5", '.', 0.5},
      {"5.", '.', 5},
      {"0.00 MB", '.', std::nullopt},
      {"1.5", ',', std::nullopt},
      {"1,5", '.', std::nullopt},
      {"1e", '.', std::nullopt},
      {"", '.', std::nullopt},
      {"   ", '.', std::nullopt},
      {".", '.', std::nullopt},
      {"1 2", '.', std::nullopt},
      {"abc", '.', std::nullopt},
      {"12.5.3", '.', std::nullopt},
      {"1e999", '.', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, parseNumericText(c.text, c.separator)) << '"' << c.text << "\" with '" << c.separator << "'";
  }
}

TEST(SizeTextTest, ExactKilobytes) {
  struct Case {
    std::int64_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},         {1, "0.001"},     {10, "0.01"},     {999, "0.999"},          {1000, "1"},
      {1050, "1.05"},   {1500, "1.5"},    {2000, "2"},      {12345, "12.345"},       {2147483647, "2147483.647"},
      {5000000000, "5000000"},            {-1500, "-1.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, sizeTextFromBytes(c.bytes)) << c.bytes;
  }
}

TEST(SizeTextTest, LabelStepWithEitherSeparator) {
  struct Case {
    const char* shown;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {"0", '.', "0"},
      {"999", '.', "0.999"},
      {"1050", '.', "1.05"},
      {"1500", '.', "1.5"},
      {"2000", '.', "2"},
      {"12345", '.', "12.345"},
      // A comma separator survives the division but not the reading back.
      {"1500", ',', "1"},
      {"999", ',', "0"},
      {"12345", ',', "12"},
      {"2000", ',', "2"},
      // Text that is no number stays; a size already shown is divided again.
      {"0.00 MB", '.', "0.00 MB"},
      {"", '.', ""},
      {"1.5", '.', "0.0015"},
      {"1.5", ',', "1.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, kilobyteText(c.shown, c.separator)) << c.shown << " with '" << c.separator << "'";
  }
}

TEST(SizeTextTest, LabelStepGivesTheExactTextForEveryByteCount) {
  for (std::int64_t bytes = 0; bytes < 300'000; bytes += 7) {
    ASSERT_EQ(sizeTextFromBytes(bytes), kilobyteText(std::to_string(bytes), '.')) << bytes;
  }
  for (const std::int64_t bytes : {999'999LL, 1'000'001LL, 123'456'789LL, 2'147'483'647LL}) {
    EXPECT_EQ(sizeTextFromBytes(bytes), kilobyteText(std::to_string(bytes), '.')) << bytes;
  }
}

}  // namespace
}  // namespace drivemend
