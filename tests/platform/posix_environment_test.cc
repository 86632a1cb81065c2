// The program folder, the fixed random sequence, the clock, the separator.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "drivemend/platform/host_platform.h"
#include "posix_environment.h"
#include "temp_dir.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DRIVEMEND_HOME", "XDG_DATA_HOME", "DRIVEMEND_DRIVES", "DRIVEMEND_CODEPAGE", "HOME"}) {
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

  std::unique_ptr<HostPlatform> make(PlatformOptions options) {
    options.driveTable = "";
    HostPlatformOrError made = HostPlatform::create(options);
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

  PlatformOptions options;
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

// Installed with the system's programs, even where root may write, the
// program keeps its files in the user's data folder, never beside the
// system's programs; run from anywhere else it keeps them beside itself.
TEST_F(EnvironmentTest, TheSystemsProgramFoldersAreNeverTheProgramFolder) {
  struct Case {
    std::string folder;
    bool system;
  };
  const std::vector<Case> cases = {
      {"/usr/bin", true},
      {"/usr/local/bin", true},
      {"/usr", true},
      {"/opt/drivemend/bin", true},
      {"/bin", true},
      {"/sbin", true},
      {"/usrdata/drivemend", false},
      {"/optical/stick", false},
      {"/binaries", false},
      {"/tmp/unpacked/usr/bin", false},
      {"/media/user/STICK/drivemend", false},
      {"/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.system, posix::isSystemProgramsFolder(c.folder)) << c.folder;

  // The fault shows where /usr/bin can be written: as root, as the tests
  // run in CI.
  if (::access("/usr/bin", W_OK) != 0) return;
  ::setenv("XDG_DATA_HOME", (m_temp.path() / "data").c_str(), 1);
  PlatformOptions options;
  options.executableFolder = "/usr/bin";
  EXPECT_EQ((m_temp.path() / "data/drivemend").string(), make(options)->platform().env.programFolder());
  EXPECT_FALSE(fs::exists("/usr/bin/VS"));
}

// The message create gives for a platform, "" when it makes one.
std::string createError(PlatformOptions options) {
  options.driveTable = "";
  return HostPlatform::create(options).error;
}

TEST_F(EnvironmentTest, TheUsersDataFolderIsAlwaysAnAbsoluteOneOfTheUsers) {
  struct Case {
    std::string xdgDataHome;
    std::string home;
    std::string account;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"/x/data/", "/home/u", "/home/p", "/x/data"},
      {"data", "/home/u/", "/home/p", "/home/u/.local/share"},
      {"", "", "/home/p", "/home/p/.local/share"},  // HOME unset
      {"", "home/u", "/home/p", "/home/p/.local/share"},
      {"", ".", "/", "/.local/share"},
      {"", "", "", ""},  // nowhere: never a shared folder such as /tmp
      {"", "relative", "relative", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.folder, posix::userDataFolder(c.xdgDataHome, c.home, c.account))
        << c.xdgDataHome << " | " << c.home << " | " << c.account;
  }
}

TEST_F(EnvironmentTest, TheDataFolderIsMadeForTheUserAloneAndNeverALink) {
  PlatformOptions options;
  options.executableFolder = (m_temp.path() / "no-such-folder").string();
  ::setenv("HOME", (m_temp.path() / "user").c_str(), 1);
  const fs::path made = m_temp.path() / "user/.local/share/drivemend";
  EXPECT_EQ(made.string(), make(options)->platform().env.programFolder());
  ASSERT_TRUE(fs::is_directory(made));
  EXPECT_EQ(fs::perms::owner_all, fs::status(made).permissions() & fs::perms::all);

  // A link where the folder should be: refused, and nothing is written
  // where it points.
  ::setenv("HOME", (m_temp.path() / "other").c_str(), 1);
  const fs::path elsewhere = m_temp.mkdir("elsewhere");
  fs::create_directories(m_temp.path() / "other/.local/share");
  fs::create_directory_symlink(elsewhere, m_temp.path() / "other/.local/share/drivemend");
  EXPECT_EQ("the program folder '" + (m_temp.path() / "other/.local/share/drivemend").string() +
                "' is a symbolic link",
            createError(options));
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(EnvironmentTest, AProgramFolderMustBeAnAbsolutePathOfPlainNames) {
  const std::string base = m_temp.str();
  struct Case {
    std::string folder;
    std::string problem;  // "" when taken
  };
  const std::vector<Case> cases = {
      {base + "/home", ""},
      {"home", "must be an absolute path"},
      {"./home", "must be an absolute path"},
      {base + "/a\\b", "must not hold a backslash"},
      {base + "/x/../home", "must not hold \".\" or \"..\""},
      {base + "/./home", "must not hold \".\" or \"..\""},
      {"/", "must not be the root folder"},
  };
  for (const Case& c : cases) {
    for (const bool asVariable : {false, true}) {
      PlatformOptions options;
      if (asVariable) {
        ::setenv("DRIVEMEND_HOME", c.folder.c_str(), 1);
      } else {
        options.home = c.folder;
      }
      const std::string expected = c.problem.empty() ? "" : "the program folder '" + c.folder + "' " + c.problem;
      EXPECT_EQ(expected, createError(options)) << c.folder << (asVariable ? " in DRIVEMEND_HOME" : "");
      ::unsetenv("DRIVEMEND_HOME");
    }
  }
  // The executable's own folder is held to the same rule.
  const fs::path odd = m_temp.mkdir("a\\b");
  PlatformOptions options;
  options.executableFolder = odd.string();
  EXPECT_EQ("the program folder '" + odd.string() + "' must not hold a backslash", createError(options));
}

// The list in the program folder decides what a scan deletes: a folder, a
// list or a settings file that someone else can change is refused, with
// one line that names it and says what is wrong, however it was chosen.
TEST_F(EnvironmentTest, AProgramFolderSomeoneElseCanChangeIsRefused) {
  const std::string why = "; drivemend uses only a program folder and files that no one else can change";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;  // spoils a folder that is fine
    std::string relative;                       // what the message names, below the folder
    std::string problem;                        // "" when the folder is taken
  };
  const auto chmodded = [](const std::string& relative, fs::perms perms) {
    return [relative, perms](const fs::path& folder) { fs::permissions(folder / relative, perms); };
  };
  const auto ownedBy = [](const std::string& relative, uid_t uid) {
    return [relative, uid](const fs::path& folder) { ASSERT_EQ(0, ::lchown((folder / relative).c_str(), uid, 0)); };
  };
  const fs::perms all = fs::perms::all;
  const fs::perms groupWrite = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_write |
                               fs::perms::group_exec;
  const std::vector<Case> cases = {
      {"as it should be", [](const fs::path&) {}, "", ""},
      {"writable by everyone", chmodded("", all), "", "the program folder '%' can be written by other users (mode 0777)"},
      {"writable by the group", chmodded("", groupWrite), "",
       "the program folder '%' can be written by other users (mode 0770)"},
      {"owned by another user", ownedBy("", 4321), "", "the program folder '%' belongs to another user (uid 4321)"},
      {"its VS folder writable by everyone", chmodded("VS", all), "VS",
       "the virus list folder '%' can be written by other users (mode 0777)"},
      {"its list owned by another user", ownedBy("VS/VS.exe", 4321), "VS/VS.exe",
       "the virus list file '%' belongs to another user (uid 4321)"},
      {"its list writable by everyone", chmodded("VS/VS.exe", fs::perms::owner_read | fs::perms::owner_write |
                                                                  fs::perms::others_write),
       "VS/VS.exe", "the virus list file '%' can be written by other users (mode 0602)"},
      {"its list a link",
       [](const fs::path& folder) {
         fs::remove(folder / "VS/VS.exe");
         fs::create_symlink("/etc/hostname", folder / "VS/VS.exe");
       },
       "VS/VS.exe", "the virus list file '%' is a symbolic link"},
      {"its settings owned by another user", ownedBy("drivemend.conf", 4321), "drivemend.conf",
       "the settings file '%' belongs to another user (uid 4321)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Giving a file to another user takes root (the tests' usual user).
    if (c.problem.find("another user") != std::string::npos && ::geteuid() != 0) continue;
    const fs::path folder = m_temp.mkdir("home" + std::to_string(n++));
    fs::permissions(folder, fs::perms::owner_all);
    fs::create_directory(folder / "VS");
    fs::permissions(folder / "VS", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::ofstream(folder / "VS/VS.exe") << "File Name: doc.txt\r\nFile Size: 0\r\n";
    fs::permissions(folder / "VS/VS.exe", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(folder / "drivemend.conf") << "access-code-hash=x\n";
    fs::permissions(folder / "drivemend.conf", fs::perms::owner_read | fs::perms::owner_write);
    c.make(folder);

    std::string expected = c.problem;
    if (!expected.empty()) {
      const std::string named = c.relative.empty() ? folder.string() : (folder / c.relative).string();
      expected.replace(expected.find('%'), 1, named);
      expected += why;
    }
    PlatformOptions options;
    options.home = folder.string();
    EXPECT_EQ(expected, createError(options)) << c.what;
    ::setenv("DRIVEMEND_HOME", folder.c_str(), 1);
    EXPECT_EQ(expected, createError(PlatformOptions())) << c.what << " in DRIVEMEND_HOME";
    ::unsetenv("DRIVEMEND_HOME");
    // The executable's folder, when it is the one taken, no less.
    PlatformOptions beside;
    beside.executableFolder = folder.string();
    EXPECT_EQ(expected, createError(beside)) << c.what << " beside the executable";
  }
}

// HOME on a shared folder where another user has made the data folder.
TEST_F(EnvironmentTest, ADataFolderMadeBySomeoneElseIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user takes root";
  ::setenv("HOME", (m_temp.path() / "shared").c_str(), 1);
  const fs::path planted = m_temp.path() / "shared/.local/share/drivemend";
  fs::create_directories(planted / "VS");
  std::ofstream(planted / "VS/VS.exe") << "File Name: thesis.doc\r\nFile Size: 0\r\n";
  fs::permissions(planted, fs::perms::all);
  ASSERT_EQ(0, ::chown(planted.c_str(), 4321, 4321));
  PlatformOptions options;
  options.executableFolder = (m_temp.path() / "no-such-folder").string();
  const std::string error = createError(options);
  EXPECT_EQ("the program folder '" + planted.string() +
                "' belongs to another user (uid 4321); drivemend uses only a program folder and files that no one "
                "else can change",
            error);
  EXPECT_EQ(std::string::npos, error.find('\n'));
}

TEST_F(EnvironmentTest, RandomSequenceIsTheSameAtEveryStart) {
  PlatformOptions options;
  options.home = m_temp.str();
  std::unique_ptr<HostPlatform> first = make(options);
  std::unique_ptr<HostPlatform> second = make(options);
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
  PlatformOptions options;
  options.home = m_temp.str();
  std::unique_ptr<HostPlatform> platform = make(options);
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
  PlatformOptions options;
  options.home = m_temp.str();
  EXPECT_EQ('.', make(options)->platform().env.decimalSeparator());
  if (saved) {
    ::setenv("LC_ALL", saved->c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

TEST_F(EnvironmentTest, CodePageComesFromTheVariableThenTheDefault) {
  PlatformOptions options;
  options.home = m_temp.str();
  EXPECT_EQ("windows-1256", make(options)->platform().env.codePage().name());
  ::setenv("DRIVEMEND_CODEPAGE", "windows-1251", 1);
  EXPECT_EQ("windows-1251", make(options)->platform().env.codePage().name());
  options.codePage = "windows-1252";
  EXPECT_EQ("windows-1252", make(options)->platform().env.codePage().name());
}

}  // namespace
}  // namespace drivemend
