// Drive letters: the table, the drive list, types, readiness and space.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "drivemend/platform/host_platform.h"
#include "posix_drive.h"
#include "temp_dir.h"

namespace drivemend {
namespace {

using test::driveTableEntry;
using test::TempDir;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

std::unique_ptr<HostPlatform> makePlatform(const std::optional<std::string>& table, const TempDir& home) {
  PlatformOptions options;
  options.driveTable = table;
  options.home = home.str();
  options.codePage = "windows-1256";
  HostPlatformOrError made = HostPlatform::create(options);
  EXPECT_TRUE(made) << made.error;
  return std::move(made.platform);
}

TEST(PosixDrivesTest, DrivesVariableMapsAFolderAsRemovableE) {
  TempDir stick;
  ScopedEnv drives("DRIVEMEND_DRIVES", ("E=" + stick.str()).c_str());
  PlatformOptions options;
  options.home = stick.str();
  HostPlatformOrError made = HostPlatform::create(options);
  ASSERT_TRUE(made) << made.error;
  Volumes& volumes = made.platform->platform().volumes;

  EXPECT_EQ(std::vector<std::string>{"e:"}, volumes.driveEntries());
  EXPECT_EQ(drive_type::Removable, volumes.driveType("e:\\"));
  EXPECT_EQ(drive_type::Removable, volumes.driveType("E:\\"));
  EXPECT_EQ(drive_type::NoRootDir, volumes.driveType("e: [X]\\"));
  EXPECT_TRUE(made.platform->platform().fs.driveReady('E'));
}

TEST(PosixDrivesTest, MalformedTablesAreRefusedNamingTheEntry) {
  struct Case {
    std::string table;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"E=/tmp;Q=", "drive table entry 2 'Q=': the folder is empty"},
      {"E", "drive table entry 1 'E': expected LETTER=FOLDER[,TYPE[,LABEL]]"},
      {"1=/tmp", "drive table entry 1 '1=/tmp': the drive letter must be one letter from A to Z"},
      {"EF=/tmp", "drive table entry 1 'EF=/tmp': the drive letter must be one letter from A to Z"},
      {"E=/tmp;;e=/srv", "drive table entry 3 'e=/srv': drive E: is already in the table"},
      {"E=media/stick", "drive table entry 1 'E=media/stick': the folder must be an absolute path"},
      {"E=/tmp,floppy",
       "drive table entry 1 'E=/tmp,floppy': unknown drive type 'floppy' (removable, fixed, cdrom, remote or ramdisk)"},
      {"E=/", "drive table entry 1 'E=/': the root file system is never a drive"},
      {"E=//", "drive table entry 1 'E=//': the root file system is never a drive"},
      {"E=/tmp/..", "drive table entry 1 'E=/tmp/..': the root file system is never a drive"},
      {"E=/tmp,fixed,A\nB", "drive table entry 1 'E=/tmp,fixed,A\nB': control characters are not allowed"},
      {"E=/tmp,fixed,DATA\xff", "drive table entry 1 'E=/tmp,fixed,DATA\xff': the label is not valid UTF-8"},
      {"E=/tmp,fixed,\xc0\xaf", "drive table entry 1 'E=/tmp,fixed,\xc0\xaf': the label is not valid UTF-8"},
  };
  TempDir home;
  std::unique_ptr<HostPlatform> good = makePlatform("E=" + home.str(), home);
  ASSERT_TRUE(good);
  for (const Case& c : cases) {
    PlatformOptions options;
    options.driveTable = c.table;
    options.home = home.str();
    HostPlatformOrError made = HostPlatform::create(options);
    EXPECT_FALSE(made) << c.table;
    EXPECT_EQ(c.message, made.error) << c.table;
    // A running platform keeps its drives when handed a bad table.
    EXPECT_EQ(c.message, good->setDriveTable(c.table));
    EXPECT_EQ(std::vector<std::string>{"e:"}, good->platform().volumes.driveEntries()) << c.table;
  }
}

// The table's message for a folder, "" when the folder is taken.
std::string tableError(const std::string& folder) {
  PlatformOptions options;
  options.driveTable = "E=" + folder;
  TempDir home;
  options.home = home.str();
  return HostPlatform::create(options).error;
}

TEST(PosixDrivesTest, TheRootReachedThroughALinkIsNoDrive) {
  TempDir root;
  std::filesystem::create_directory_symlink("/", root.path() / "slash");
  std::filesystem::create_directory_symlink(root.path() / "slash", root.path() / "chain");
  for (const std::string name : {"slash", "chain", "slash/"}) {
    const std::string folder = root.str() + "/" + name;
    EXPECT_EQ("drive table entry 1 'E=" + folder + "': the root file system is never a drive", tableError(folder));
  }
  EXPECT_EQ("", tableError(root.mkdir("stick").string()));
}

// A bind mount of "/" is the root under another name. The mount is made in
// a child with a mount namespace of its own, so that it is gone with the
// child whatever happens and nothing else on the machine ever sees it.
TEST(PosixDrivesTest, TheRootThroughABindMountIsNoDrive) {
  TempDir root;
  const std::string mountPoint = root.mkdir("bound").string();
  int channel[2];
  ASSERT_EQ(0, ::pipe(channel));
  const pid_t child = ::fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    ::close(channel[0]);
    std::string answer = "skip";
    if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("/", mountPoint.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      // Read-only as well, so that not even a slip of this child can change
      // the machine through it.
      ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
      answer = tableError(mountPoint);
    }
    const ssize_t written = ::write(channel[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (answer == "skip") GTEST_SKIP() << "no bind mount in a mount namespace of our own here";
  EXPECT_EQ("drive table entry 1 'E=" + mountPoint + "': the root file system is never a drive", answer);
  // Without the mount, the same folder is an ordinary one.
  EXPECT_EQ("", tableError(mountPoint));
}

TEST(PosixDrivesTest, UnknownCodePageIsRefused) {
  TempDir home;
  PlatformOptions options;
  options.driveTable = "";
  options.home = home.str();
  options.codePage = "no-such-page";
  HostPlatformOrError made = HostPlatform::create(options);
  EXPECT_FALSE(made);
  EXPECT_EQ("unknown code page 'no-such-page'", made.error);
}

TEST(PosixDrivesTest, EntriesAndTypesAsTheDriveListShowsThem) {
  TempDir root;
  const auto folder = [&](const char* name) { return root.mkdir(name); };
  const std::string table = driveTableEntry('f', folder("f"), "fixed", "DATA") + ";" +
                            driveTableEntry('E', folder("e")) + ";" + driveTableEntry('G', folder("g"), "cdrom", "DISC") +
                            ";" + driveTableEntry('H', folder("h"), "remote", "\\\\srv\\share") + ";" +
                            driveTableEntry('R', folder("r"), "ramdisk") + ";" + driveTableEntry('C', folder("c"), "FIXED");
  std::unique_ptr<HostPlatform> platform = makePlatform(table, root);
  ASSERT_TRUE(platform);
  Volumes& volumes = platform->platform().volumes;

  const std::vector<std::string> expected = {"c:", "e:", "f: [DATA]", "g:", "h: [\\\\srv\\share]", "r:"};
  EXPECT_EQ(expected, volumes.driveEntries());

  struct Case {
    std::string root;
    int type;
  };
  for (const Case& c : std::vector<Case>{{"c:\\", 3},
                                         {"E:\\", 2},
                                         {"f:\\", 3},
                                         {"g:\\", 5},
                                         {"h:\\", 4},
                                         {"r:\\", 6},
                                         {"f: [DATA]\\", 1},
                                         {"e:", 1},
                                         {"e:\\x", 1},
                                         {"q:\\", 1},
                                         {"", 1},
                                         {"1:\\", 1}}) {
    EXPECT_EQ(c.type, volumes.driveType(c.root)) << c.root;
  }
}

TEST(PosixDrivesTest, MissingFolderIsAListedDriveThatIsNotReady) {
  TempDir root;
  const std::string table = driveTableEntry('E', root.path() / "card-reader") + ";" +
                            driveTableEntry('F', root.path() / "dvd", "cdrom") + ";" + driveTableEntry('G', root.path());
  std::unique_ptr<HostPlatform> platform = makePlatform(table, root);
  ASSERT_TRUE(platform);
  Platform p = platform->platform();

  EXPECT_EQ((std::vector<std::string>{"e:", "f:", "g:"}), p.volumes.driveEntries());
  EXPECT_EQ(drive_type::Removable, p.volumes.driveType("e:\\"));
  EXPECT_EQ(drive_type::CdRom, p.volumes.driveType("f:\\"));
  EXPECT_FALSE(p.fs.driveReady('e'));
  EXPECT_FALSE(p.fs.driveReady('F'));
  EXPECT_TRUE(p.fs.driveReady('g'));
  EXPECT_FALSE(p.fs.driveReady('Q'));
  EXPECT_EQ(ErrorCode::DiskNotReady, p.volumes.diskSpace("E:").code());
  EXPECT_EQ(ErrorCode::DiskNotReady, p.fs.getAttributes("E:\\").code());
  EXPECT_EQ("", p.fs.findFirst("E:\\*.*", lookup::All));

  // The card goes in: the same letter becomes ready.
  root.mkdir("card-reader");
  EXPECT_TRUE(p.fs.driveReady('E'));
}

TEST(PosixDrivesTest, FreeSpaceOfAMappedFolder) {
  TempDir root;
  std::unique_ptr<HostPlatform> platform = makePlatform(driveTableEntry('E', root.path()), root);
  ASSERT_TRUE(platform);
  Volumes& volumes = platform->platform().volumes;

  Result<DiskSpace> space = volumes.diskSpace("E:");
  ASSERT_TRUE(space);
  EXPECT_GT(space->total, 0u);
  EXPECT_LE(space->totalFree, space->total);
  EXPECT_LE(space->freeToCaller, space->totalFree);
  EXPECT_TRUE(volumes.diskSpace("e:"));
  EXPECT_FALSE(volumes.diskSpace("Z:"));
  EXPECT_FALSE(volumes.diskSpace("E"));
  EXPECT_FALSE(volumes.diskSpace("E:\\Photos"));
}

TEST(PosixDrivesTest, ReplacingTheTableIsADrivePluggedInOrPulledOut) {
  TempDir root;
  const std::string e = driveTableEntry('E', root.mkdir("e"));
  const std::string f = driveTableEntry('F', root.mkdir("f"));
  std::unique_ptr<HostPlatform> platform = makePlatform(e, root);
  ASSERT_TRUE(platform);
  Platform p = platform->platform();
  root.write("f/new.txt", "x");

  EXPECT_EQ(std::vector<std::string>{"e:"}, p.volumes.driveEntries());
  EXPECT_EQ("", p.fs.findFirst("F:\\*.*", lookup::Normal));

  EXPECT_EQ("", platform->setDriveTable(e + ";" + f));
  EXPECT_EQ((std::vector<std::string>{"e:", "f:"}), p.volumes.driveEntries());
  EXPECT_EQ("new.txt", p.fs.findFirst("F:\\*.*", lookup::Normal));

  EXPECT_EQ("", platform->setDriveTable(e));
  EXPECT_EQ(std::vector<std::string>{"e:"}, p.volumes.driveEntries());
  EXPECT_FALSE(p.fs.driveReady('F'));
  EXPECT_EQ(drive_type::NoRootDir, p.volumes.driveType("f:\\"));
}

TEST(PosixDrivesTest, AnEmptyTableGivenOutrightMeansNoDrives) {
  TempDir root;
  std::unique_ptr<HostPlatform> platform = makePlatform(std::string(), root);
  ASSERT_TRUE(platform);
  EXPECT_TRUE(platform->platform().volumes.driveEntries().empty());
}

}  // namespace
}  // namespace drivemend
