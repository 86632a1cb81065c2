// What the Win32 platform learns from the system, and what its factory
// refuses.

#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>

#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"
#include "win32_code_page.h"
#include "win32_environment.h"

namespace drivemend::test {
namespace {

std::unique_ptr<HostPlatform> makePlatform(const PlatformOptions& options, std::string* error = nullptr) {
  HostPlatformOrError made = HostPlatform::create(options);
  if (error) *error = made.error;
  return std::move(made.platform);
}

TEST(Win32EnvironmentTest, TheRandomSequenceIsTheOneOfEverySystem) {
  TempDir home;
  PlatformOptions options;
  options.home = home.path().string();
  auto host = makePlatform(options);
  ASSERT_TRUE(host);
  // mt19937 seeded with 20081994, over 2^32: the POSIX backend's numbers.
  for (const double expected : {2388358253.0, 1617071972.0, 2043597693.0}) {
    EXPECT_EQ(expected / 4294967296.0, host->platform().env.random());
  }
  host->setRandomSource([] { return 0.25; });
  host->setClock([] { return 5.5; });
  EXPECT_EQ(0.25, host->platform().env.random());
  EXPECT_EQ(5.5, host->platform().env.secondsSinceMidnight());
}

TEST(Win32EnvironmentTest, TheFactoryRefusesWhatOnlyLinuxHas) {
  TempDir home;
  PlatformOptions options;
  options.home = home.path().string();
  std::string error;
  options.driveTable = "E=/tmp/x,removable";
  EXPECT_FALSE(makePlatform(options, &error));
  EXPECT_NE(std::string::npos, error.find("Linux")) << error;
  options.driveTable.reset();
  options.codePage = "windows-1252";
  EXPECT_FALSE(makePlatform(options, &error));
  EXPECT_NE(std::string::npos, error.find("windows-1256")) << error;
  // The system's own is no change.
  options.codePage = "windows-1256";
  auto host = makePlatform(options, &error);
  ASSERT_TRUE(host) << error;
  EXPECT_EQ("windows-1256", host->platform().env.codePage().name());
  EXPECT_NE("", host->setDriveTable("E=/tmp,removable"));
}

// Lets everyone change the entry, as a disk shared by several users may
// (under Wine the rights become the Unix mode: 0777 here).
void letEveryoneChange(const std::filesystem::path& path) {
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = GENERIC_ALL;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  wchar_t everyone[] = L"Everyone";
  access.Trustee.ptstrName = everyone;
  PACL acl = nullptr;
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ::SetEntriesInAclW(1, &access, nullptr, &acl));
  std::wstring name = path.wstring();
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                                                       DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                                                       acl, nullptr));
  ::LocalFree(acl);
}

// Another account that may change the program folder or its files could
// plant a list that makes a scan delete the user's documents.
TEST(Win32EnvironmentTest, AProgramFolderOthersMayChangeIsRefused) {
  struct Case {
    const char* what;
    std::string opened;  // "" for the folder itself
    std::string named;   // the message names it
  };
  const Case cases[] = {
      {"the folder", "", "the program folder"},
      {"the list folder", "VS", "the virus list folder"},
      {"the list file", "VS/VS.exe", "the virus list file"},
      {"the settings file", "drivemend.conf", "the settings file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home;
    home.write("VS/VS.exe", "File Name: a.exe\r\nFile Size: 1\r\n");
    home.write("drivemend.conf", "code=x\n");
    PlatformOptions options;
    options.home = home.path().string();
    std::string error;
    ASSERT_TRUE(makePlatform(options, &error)) << "the user's own folder: " << error;
    letEveryoneChange(c.opened.empty() ? home.path() : home.path() / c.opened);
    EXPECT_FALSE(makePlatform(options, &error));
    EXPECT_NE(std::string::npos, error.find(c.named)) << error;
    EXPECT_NE(std::string::npos, error.find("can be changed by")) << error;
  }
}

struct FolderCase {
  std::string given;
  std::string folder;  // "" when refused
};

TEST(Win32EnvironmentTest, TheProgramFolderIsAnExtendedFullPath) {
  const FolderCase cases[] = {
      {"C:\\Tools\\drivemend", "\\\\?\\C:\\Tools\\drivemend"},
      {"C:\\Tools\\drivemend\\", "\\\\?\\C:\\Tools\\drivemend"},
      {"c:/Tools/./x/../drivemend", "\\\\?\\c:\\Tools\\drivemend"},
      {"\\\\server\\share\\drivemend", "\\\\?\\UNC\\server\\share\\drivemend"},
      {"\\\\?\\D:\\kept", "\\\\?\\D:\\kept"},
      {"C:\\", ""},
      {"\\\\server\\share", ""},
      {"Tools\\drivemend", ""},
      {"C:drivemend", ""},
      {"", ""},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.given);
    std::string error;
    EXPECT_EQ(c.folder, win32::programFolderPath(c.given, error));
    EXPECT_EQ(c.folder.empty(), !error.empty());
  }
}

TEST(Win32EnvironmentTest, TheCodePageIsTheSystemsWithoutBestFit) {
  win32::Win32CodePage page(::GetACP());
  EXPECT_EQ("windows-1256", page.name());
  EXPECT_TRUE(page.representable("صورة.jpg"));
  EXPECT_FALSE(page.representable("照片"));
  // Best fit would make "A" of the full-width "Ａ" and "a" of "ä" in some
  // code pages: a look-alike names another file.
  EXPECT_FALSE(page.representable("\xEF\xBC\xA1"));
  EXPECT_EQ("?.jpg", page.render("\xEF\xBC\xA1.jpg"));
  EXPECT_EQ("a?b", page.render("a\xFF" "b"));
  EXPECT_EQ("\xD5\xE6\xD1\xC9", page.encode("صورة"));
  EXPECT_EQ("صورة", page.decode("\xD5\xE6\xD1\xC9"));
  EXPECT_EQ("ÉCOLE", page.upper("école"));
}

}  // namespace
}  // namespace drivemend::test
