// The program folder, the fixed random sequence, the clock, the separator.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "drivemend/platform/posix.h"
#include "temp_dir.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DRIVEMEND_HOME", "XDG_DATA_HOME", "DRIVEMEND_DRIVES", "DRIVEMEND_CODEPAGE"}) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  std::unique_ptr<PosixPlatform> make(PosixOptions options) {
    options.driveTable = "";
    PosixPlatformOrError made = PosixPlatform::create(options);
    EXPECT_TRUE(made) << made.error;
    return std::move(made.platform);
  }

  test::TempDir m_temp;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(EnvironmentTest, ProgramFolderPrecedence) {
  const fs::path option = m_temp.mkdir("option");
  const fs::path variable = m_temp.mkdir("variable");
  const fs::path executable = m_temp.mkdir("bin");
  ::setenv("DRIVEMEND_HOME", (variable.string() + "/").c_str(), 1);

  PosixOptions options;
  options.executableFolder = executable.string();
  options.home = option.string();
  EXPECT_EQ(option.string(), make(options)->platform().env.programFolder());

  options.home.reset();
  EXPECT_EQ(variable.string(), make(options)->platform().env.programFolder());

  ::unsetenv("DRIVEMEND_HOME");
  EXPECT_EQ(executable.string(), make(options)->platform().env.programFolder());

  // An executable folder that cannot be written: the user's data folder.
  ::setenv("XDG_DATA_HOME", (m_temp.path() / "data").c_str(), 1);
  options.executableFolder = (m_temp.path() / "no-such-folder").string();
  const std::string data = make(options)->platform().env.programFolder();
  EXPECT_EQ((m_temp.path() / "data/drivemend").string(), data);
  EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(EnvironmentTest, RandomSequenceIsTheSameAtEveryStart) {
  PosixOptions options;
  options.home = m_temp.str();
  std::unique_ptr<PosixPlatform> first = make(options);
  std::unique_ptr<PosixPlatform> second = make(options);
  std::vector<double> a;
  std::vector<double> b;
  for (int i = 0; i < 100; ++i) {
    a.push_back(first->platform().env.random());
    b.push_back(second->platform().env.random());
  }
  EXPECT_EQ(a, b);
  for (double r : a) {
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
  EXPECT_NE(a[0], a[1]);
}

TEST_F(EnvironmentTest, ClockAndRandomSourceCanBeReplaced) {
  PosixOptions options;
  options.home = m_temp.str();
  std::unique_ptr<PosixPlatform> platform = make(options);
  Environment& env = platform->platform().env;
  const double now = env.secondsSinceMidnight();
  EXPECT_GE(now, 0.0);
  EXPECT_LT(now, 86400.0);

  platform->setClock([] { return 5.5; });
  platform->setRandomSource([] { return 0.042; });
  EXPECT_EQ(5.5, env.secondsSinceMidnight());
  EXPECT_EQ(0.042, env.random());
}

TEST_F(EnvironmentTest, DecimalSeparatorOfTheCLocaleIsAPoint) {
  const char* old = std::getenv("LC_ALL");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("LC_ALL", "C", 1);
  PosixOptions options;
  options.home = m_temp.str();
  EXPECT_EQ('.', make(options)->platform().env.decimalSeparator());
  if (saved) {
    ::setenv("LC_ALL", saved->c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

TEST_F(EnvironmentTest, CodePageComesFromTheVariableThenTheDefault) {
  PosixOptions options;
  options.home = m_temp.str();
  EXPECT_EQ("windows-1256", make(options)->platform().env.codePage().name());
  ::setenv("DRIVEMEND_CODEPAGE", "windows-1251", 1);
  EXPECT_EQ("windows-1251", make(options)->platform().env.codePage().name());
  options.codePage = "windows-1252";
  EXPECT_EQ("windows-1252", make(options)->platform().env.codePage().name());
}

}  // namespace
}  // namespace drivemend
