// A link's reparse data read and a junction's written, without the system:
// Wine makes no links (wine_differences.md, "Symbolic links cannot be
// made"), so every form Windows stores is put to the decoding here.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "reparse_data.h"
#include "wide_text.h"

namespace drivemend::win32 {
namespace {

void put16(std::string& data, std::uint16_t value) { data.append(reinterpret_cast<const char*>(&value), 2); }
void put32(std::string& data, std::uint32_t value) { data.append(reinterpret_cast<const char*>(&value), 4); }
std::string bytesOf(std::wstring_view name) {
  return std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t));
}

// The data as Windows stores it: the print name first, as
// CreateSymbolicLinkW lays them out, so that an offset read as 0 would
// take the wrong name.
std::string reparseData(std::uint32_t tag, std::wstring_view substitute, std::wstring_view print,
                        std::uint32_t flags = 0) {
  std::string names = bytesOf(print) + bytesOf(substitute);
  std::string data;
  put32(data, tag);
  const std::size_t fields = tag == kTagSymlink ? 12 : 8;
  put16(data, static_cast<std::uint16_t>(fields + names.size()));
  put16(data, 0);
  put16(data, static_cast<std::uint16_t>(print.size() * 2));
  put16(data, static_cast<std::uint16_t>(substitute.size() * 2));
  put16(data, 0);
  put16(data, static_cast<std::uint16_t>(print.size() * 2));
  if (tag == kTagSymlink) put32(data, flags);
  return data + names;
}

struct TargetCase {
  const char* what;
  std::wstring substitute;
  bool relative;
  std::wstring target;
};

TEST(Win32ReparseDataTest, TheTargetIsTheSubstituteNameAsCreateSymbolicLinkTakesItBack) {
  const TargetCase cases[] = {
      {"drive path", L"\\??\\C:\\Users\\x", false, L"C:\\Users\\x"},
      {"drive root", L"\\??\\D:\\", false, L"D:\\"},
      {"share", L"\\??\\UNC\\server\\share\\x", false, L"\\\\server\\share\\x"},
      {"share, unc in lower case", L"\\??\\unc\\server\\share", false, L"\\\\server\\share"},
      {"relative", L"..\\Photos\\a.jpg", true, L"..\\Photos\\a.jpg"},
      {"relative to the drive's root", L"\\autorun.inf", true, L"\\autorun.inf"},
      {"relative, taken as it is", L"a\\..\\b. ", true, L"a\\..\\b. "},
      // Names Windows' conversion of a DOS path would change: only the
      // extended form makes the same link again.
      {"dot dot", L"\\??\\C:\\a\\..\\b", false, L"\\\\?\\C:\\a\\..\\b"},
      {"trailing dot", L"\\??\\C:\\x.", false, L"\\\\?\\C:\\x."},
      {"trailing blank", L"\\??\\C:\\x \\y", false, L"\\\\?\\C:\\x \\y"},
      {"device name", L"\\??\\C:\\x\\nul.txt", false, L"\\\\?\\C:\\x\\nul.txt"},
      {"device name with a digit", L"\\??\\E:\\COM1", false, L"\\\\?\\E:\\COM1"},
      {"double backslash", L"\\??\\C:\\a\\\\b", false, L"\\\\?\\C:\\a\\\\b"},
      {"trailing backslash", L"\\??\\C:\\a\\", false, L"\\\\?\\C:\\a\\"},
      {"slash", L"\\??\\C:\\a/b", false, L"\\\\?\\C:\\a/b"},
      {"volume", L"\\??\\Volume{0b1c}\\", false, L"\\\\?\\Volume{0b1c}\\"},
      {"share with a dot dot", L"\\??\\UNC\\s\\..\\x", false, L"\\\\?\\UNC\\s\\..\\x"},
      {"drive-relative", L"\\??\\C:x", false, L"\\\\?\\C:x"},
      {"names that only look like devices", L"\\??\\C:\\CONSOLE\\COM10\\nully", false, L"C:\\CONSOLE\\COM10\\nully"},
      {"device outside the DOS names", L"\\Device\\HarddiskVolume2\\x", false,
       L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume2\\x"},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::wstring> target = targetOfSubstituteName(c.substitute, c.relative);
    ASSERT_TRUE(target);
    EXPECT_EQ(c.target, *target);
  }
  EXPECT_EQ(ErrorCode::PathFileAccessError, targetOfSubstituteName(L"", true).code());
  // Absolute without an NT path: there is no way to make it again.
  EXPECT_EQ(ErrorCode::PathFileAccessError, targetOfSubstituteName(L"C:\\x", false).code());
}

TEST(Win32ReparseDataTest, LinksAreReadFromTheirSubstituteNames) {
  struct Case {
    const char* what;
    std::string data;
    bool folder;
    LinkTarget::Kind kind;
    std::string target;
  };
  const Case cases[] = {
      {"file link", reparseData(kTagSymlink, L"\\??\\C:\\Windows\\x.exe", L"C:\\Windows\\x.exe"), false,
       LinkTarget::Kind::Symbolic, "C:\\Windows\\x.exe"},
      {"folder link", reparseData(kTagSymlink, L"\\??\\C:\\Users", L"C:\\Users"), true, LinkTarget::Kind::SymbolicFolder,
       "C:\\Users"},
      {"relative link", reparseData(kTagSymlink, L"..\\صورة", L"..\\صورة", kSymlinkRelative), false,
       LinkTarget::Kind::Symbolic, "..\\صورة"},
      // The print name is only shown: a link that tells one place and goes
      // to another is made again going where it went.
      {"print name that lies", reparseData(kTagSymlink, L"\\??\\C:\\Windows", L"E:\\Photos"), true,
       LinkTarget::Kind::SymbolicFolder, "C:\\Windows"},
      {"no print name", reparseData(kTagSymlink, L"\\??\\C:\\x", L""), false, LinkTarget::Kind::Symbolic, "C:\\x"},
      {"junction", reparseData(kTagMountPoint, L"\\??\\C:\\Users\\照片", L"C:\\Users\\照片"), true,
       LinkTarget::Kind::Junction, "C:\\Users\\照片"},
      {"mounted volume", reparseData(kTagMountPoint, L"\\??\\Volume{5e1f}\\", L""), true, LinkTarget::Kind::Junction,
       "\\\\?\\Volume{5e1f}\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<LinkTarget> link = linkOfReparseData(c.data, c.folder);
    ASSERT_TRUE(link);
    EXPECT_EQ(c.kind, link->kind);
    EXPECT_EQ(c.target, link->target);
  }
  // Anything FSCTL_GET_REPARSE_POINT may give beyond the data is not read.
  EXPECT_EQ("C:\\x", linkOfReparseData(reparseData(kTagSymlink, L"\\??\\C:\\x", L"") + "garbage", false)->target);
}

TEST(Win32ReparseDataTest, DataThatDoesNotHoldTogetherIsNoLink) {
  const std::string good = reparseData(kTagSymlink, L"\\??\\C:\\x", L"C:\\x");
  std::string pastTheData = good;
  pastTheData[10] = 0x40;  // the substitute name's length, beyond the names
  std::string tooLong = good;
  tooLong[4] = static_cast<char>(0xFF);  // a length the data does not have
  std::string odd = good;
  odd[8] = 9;  // the substitute name's offset, within a character
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"nothing", ""},
      {"header alone", good.substr(0, 8)},
      {"cut short", good.substr(0, good.size() - 2)},
      {"name past the data", pastTheData},
      {"length past the data", tooLong},
      {"odd length", odd},
      {"empty substitute name", reparseData(kTagSymlink, L"", L"C:\\x")},
      {"another tag (a file kept in the cloud)", reparseData(0x9000001Au, L"\\??\\C:\\x", L"")},
      {"a link of WSL", reparseData(0xA000001Du, L"\\??\\C:\\x", L"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorCode::PathFileAccessError, linkOfReparseData(c.data, false).code());
  }
  // A lone surrogate, which no UTF-8 path holds.
  const std::wstring lone(1, static_cast<wchar_t>(0xD800));
  EXPECT_EQ(ErrorCode::BadFileName, linkOfReparseData(reparseData(kTagSymlink, L"..\\" + lone, L"", 1), false).code());
}

// The names a junction's data holds, as FSCTL_SET_REPARSE_POINT reads them.
struct JunctionNames {
  std::wstring substitute;
  std::wstring print;
};

JunctionNames namesOf(const std::string& data) {
  std::uint16_t length = 0, fields[4] = {};
  std::memcpy(&length, data.data() + 4, 2);
  std::memcpy(fields, data.data() + 8, sizeof fields);
  EXPECT_EQ(data.size() - 8, length);
  const std::string names = data.substr(16);
  auto name = [&names](std::uint16_t offset, std::uint16_t bytes) {
    // Each name ends in a null that its length does not count.
    EXPECT_EQ(std::string(2, '\0'), names.substr(offset + bytes, 2));
    std::wstring text(bytes / 2, L'\0');
    std::memcpy(text.data(), names.data() + offset, bytes);
    return text;
  };
  return {name(fields[0], fields[1]), name(fields[2], fields[3])};
}

TEST(Win32ReparseDataTest, AJunctionIsWrittenAsWindowsReadsItAndReadBackTheSame) {
  const struct {
    std::wstring target;
    std::wstring substitute;
    std::wstring print;
  } cases[] = {
      {L"C:\\Users\\Public", L"\\??\\C:\\Users\\Public", L"C:\\Users\\Public"},
      {L"E:\\", L"\\??\\E:\\", L"E:\\"},
      {L"C:\\a\\..\\b", L"\\??\\C:\\a\\..\\b", L"C:\\a\\..\\b"},
      {L"\\\\?\\C:\\a\\..\\b", L"\\??\\C:\\a\\..\\b", L""},
      {L"\\\\?\\Volume{5e1f}\\", L"\\??\\Volume{5e1f}\\", L""},
      {L"\\??\\C:\\x", L"\\??\\C:\\x", L""},
      {L"\\\\server\\share", L"\\??\\UNC\\server\\share", L"\\\\server\\share"},
      {L"C:\\照片", L"\\??\\C:\\照片", L"C:\\照片"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.target));
    Result<std::string> data = junctionData(c.target);
    ASSERT_TRUE(data);
    std::uint32_t tag = 0;
    std::memcpy(&tag, data->data(), 4);
    EXPECT_EQ(kTagMountPoint, tag);
    const JunctionNames names = namesOf(*data);
    EXPECT_EQ(c.substitute, names.substitute);
    EXPECT_EQ(c.print, names.print);
    // What readLink would tell of it makes a junction to the same place.
    Result<LinkTarget> link = linkOfReparseData(*data, true);
    ASSERT_TRUE(link);
    EXPECT_EQ(LinkTarget::Kind::Junction, link->kind);
    Result<std::string> again = junctionData(wide(link->target));
    ASSERT_TRUE(again);
    EXPECT_EQ(c.substitute, namesOf(*again).substitute);
  }
  // A junction names its place from the top.
  for (const std::wstring relative : {L"..\\x", L"x", L"\\x", L"C:x", L"", L"\\??\\", L"\\\\.\\C:\\x"}) {
    SCOPED_TRACE(utf8(relative));
    EXPECT_EQ(ErrorCode::InvalidArgument, junctionData(relative).code());
  }
  EXPECT_EQ(ErrorCode::InvalidArgument, junctionData(L"C:\\" + std::wstring(9000, L'a')).code());
}

}  // namespace
}  // namespace drivemend::win32
