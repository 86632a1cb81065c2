/*
 * Checks the shortcut reader by a round trip: a test fills a ShellLinkSpec, writeShellLink turns
 * it into the bytes of a .lnk file, and readShellLink parses them with the same code page. Good
 * input must give back the target, strings and header that went in. Malformed input is made from a
 * good file by patching bytes at computed offsets or by cutting it short, and must give an error
 * instead of a link. The last test is apart from this and checks how shortcut names are
 * recognised.
 */
#include "drivemend/core/shell_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_code_page.h"
#include "shell_link_writer.h"

namespace drivemend {
namespace {

using test::Latin1CodePage;
using test::ShellLinkSpec;
using test::writeShellLink;

// One shortcut and what must be read from it. The spec comes from a function so that a case can
// set just the fields it needs and leave the others at their defaults; the three strings are the
// expected results in UTF-8.
struct ReadCase {
  const char* what;
  std::function<ShellLinkSpec()> spec;
  std::string target;
  std::string arguments;
  std::string workingDir;
};

TEST(ShellLinkReader, ReadsWhatEachFormOfShortcutSays) {
  const Latin1CodePage cp;
  // Apart from the last one, each case supplies a single source for the target path, so the table
  // shows that target() can fall back on each source when the others are absent.
  const std::vector<ReadCase> cases = {
      {"Unicode strings, ANSI link info",
       [] {
         ShellLinkSpec s;
         s.localBasePath = "C:\\Windows\\System32\\wscript.exe";
         s.arguments = "/e:VBScript \"..\\x.vbs\"";
         s.workingDir = "%~dp0";
         s.iconLocation = "%SystemRoot%\\system32\\SHELL32.dll";
         return s;
       },
       "C:\\Windows\\System32\\wscript.exe", "/e:VBScript \"..\\x.vbs\"", "%~dp0"},
      {"ANSI strings through the code page",
       [] {
         ShellLinkSpec s;
         // With ANSI strings the text goes through the code page both ways. The accented letter is
         // C3 A9 in UTF-8 and exists in Latin-1, so it comes back unchanged.
         s.unicode = false;
         s.localBasePath = "E:\\caf\xC3\xA9.exe";
         s.arguments = "r\xC3\xA9sum\xC3\xA9";
         s.workingDir = "E:\\";
         return s;
       },
       "E:\\caf\xC3\xA9.exe", "r\xC3\xA9sum\xC3\xA9", "E:\\"},
      {"Unicode link info wins over its ANSI form",
       [] {
         ShellLinkSpec s;
         s.localBasePath = "E:\\\xD9\x85\xD9\x84\xD9\x81.js";  // Arabic: outside Latin-1
         // Latin-1 cannot hold these Arabic letters, so the ANSI path in the same file has lost
         // them. The expected target can come back whole just from the Unicode form.
         s.unicodeLinkInfo = true;
         return s;
       },
       "E:\\\xD9\x85\xD9\x84\xD9\x81.js", "", ""},
      {"only an environment block, as cmd.exe shortcuts carry",
       [] {
         ShellLinkSpec s;
         // The variable stays unexpanded in the result: target() returns the text as the shortcut
         // holds it.
         s.environmentTarget = "%windir%\\system32\\cmd.exe";
         s.arguments = "/c start x.exe & start explorer \"Photos\"";
         return s;
       },
       "%windir%\\system32\\cmd.exe", "/c start x.exe & start explorer \"Photos\"", ""},
      {"only an ID list: the long names of its file entries",
       [] {
         ShellLinkSpec s;
         s.idList = test::idListItems("F:\\Long folder name\\payload file.exe", Latin1CodePage{});
         return s;
       },
       "F:\\Long folder name\\payload file.exe", "", ""},
      {"an ID list whose drive is no letter spells nothing",
       [] {
         ShellLinkSpec s;
         s.idList = test::idListItems("F:\\x.exe", Latin1CodePage{});
         // Overwrites the drive letter inside the second item. The shortcut must still read
         // without an error, but its target is empty rather than a path that lacks its drive.
         s.idList[1][1] = '\xFF';
         return s;
       },
       "", "", ""},
      {"a relative path alone",
       [] {
         ShellLinkSpec s;
         // The relative path is handed back as written, not joined to the folder of the shortcut.
         s.relativePath = ".\\sub\\run.bat";
         return s;
       },
       ".\\sub\\run.bat", "", ""},
      {"nothing at all", [] { return ShellLinkSpec{}; }, "", "", ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ShellLinkRead read = readShellLink(writeShellLink(c.spec(), cp), cp);
    // Ends the test on failure, because the lines below dereference read.link.
    ASSERT_TRUE(read) << read.error.what;
    EXPECT_EQ(read.link->target(), c.target);
    // A string the shortcut does not carry and one that is empty count as the same here.
    EXPECT_EQ(read.link->stringData.COMMAND_LINE_ARGUMENTS.value_or(""), c.arguments);
    EXPECT_EQ(read.link->stringData.WORKING_DIR.value_or(""), c.workingDir);
  }
}

TEST(ShellLinkReader, KeepsTheHeaderAndEveryString) {
  const Latin1CodePage cp;
  ShellLinkSpec s;
  s.localBasePath = "E:\\a.exe";
  s.name = "Photos";
  s.relativePath = ".\\a.exe";
  s.workingDir = "E:\\";
  s.arguments = "-q";
  s.iconLocation = "shell32.dll";
  s.fileAttributes = 0x22;
  s.showCommand = 7;
  const ShellLinkRead read = readShellLink(writeShellLink(s, cp), cp);
  ASSERT_TRUE(read) << read.error.what;
  const ShellLink& l = *read.link;
  EXPECT_EQ(l.header.HeaderSize, 0x4Cu);
  EXPECT_EQ(l.header.FileAttributes, 0x22u);
  EXPECT_EQ(l.header.ShowCommand, 7u);
  // The spec sets no time, so the test can ask just for a value other than zero.
  EXPECT_NE(l.header.WriteTime, 0);
  EXPECT_EQ(l.header.LinkFlags & link_flags::IsUnicode, link_flags::IsUnicode);
  ASSERT_TRUE(l.linkInfo.has_value());
  EXPECT_EQ(l.linkInfo->LocalBasePath, "E:\\a.exe");
  EXPECT_EQ(l.linkInfo->CommonPathSuffix, "");
  EXPECT_EQ(l.stringData.NAME_STRING, "Photos");
  EXPECT_EQ(l.stringData.RELATIVE_PATH, ".\\a.exe");
  EXPECT_EQ(l.stringData.ICON_LOCATION, "shell32.dll");
}

// Where the fields of the shortcut below lie, for the spoiled copies.
struct Spoil {
  const char* what;
  // Changes the bytes in place. It is given a fresh copy of the good shortcut, so the damage of
  // one case never reaches the next.
  std::function<void(std::string&)> spoil;
};

TEST(ShellLinkReader, ReportsEveryMalformedShortcutAsUnreadable) {
  const Latin1CodePage cp;
  ShellLinkSpec s;
  s.idList = test::idListItems("E:\\x.exe", cp);
  s.localBasePath = "E:\\x.exe";
  s.unicodeLinkInfo = true;
  s.arguments = "/c x";
  s.workingDir = "E:\\";
  const std::string good = writeShellLink(s, cp);
  // Makes sure that the undamaged bytes are readable; otherwise the spoiled copies could fail for
  // a reason that has nothing to do with their damage.
  ASSERT_TRUE(readShellLink(good, cp));
  constexpr std::size_t idList = 0x4C;
  // LinkInfo follows the ID list, whose two-byte little-endian size does not count itself, hence
  // the extra 2. A size of 0x30 would put LinkInfo at 0x4C + 2 + 0x30 = 0x7E. The cast keeps a low
  // byte of 0x80 or more from turning negative.
  const std::size_t linkInfo = idList + 2 + (static_cast<unsigned char>(good[idList]) | (good[idList + 1] << 8));
  // Offsets from linkInfo reach its fields: +0 its size, +4 its header size, +16 the local path,
  // +24 the suffix and +28 the Unicode path, which is why the spec asks for Unicode link info. The
  // two bytes before linkInfo are the TerminalID. Cutting 6 bytes off the end removes the 4-byte
  // TerminalBlock and one UTF-16 character of the last string. Lambdas that use linkInfo must
  // capture it, while the constexpr idList needs no capture.
  const std::vector<Spoil> spoils = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"a header cut short", [](std::string& b) { b.resize(0x4B); }},
      {"HeaderSize not 0x4C", [](std::string& b) { test::putU32(b, 0, 0x4D); }},
      {"another CLSID", [](std::string& b) { b[4] = 0x02; }},
      {"IDListSize past the end", [](std::string& b) { test::putU16(b, idList, 0xFFFF); }},
      {"an ItemID past its list", [](std::string& b) { test::putU16(b, idList + 2, 0x7FFF); }},
      {"an ItemID of size 1", [](std::string& b) { test::putU16(b, idList + 2, 1); }},
      {"no TerminalID", [&](std::string& b) { test::putU16(b, linkInfo - 2, 0x0101); }},
      {"LinkInfoSize past the end", [&](std::string& b) { test::putU32(b, linkInfo, 0x7FFFFFFF); }},
      {"LinkInfoSize under its header", [&](std::string& b) { test::putU32(b, linkInfo, 8); }},
      {"LinkInfoHeaderSize past LinkInfoSize", [&](std::string& b) { test::putU32(b, linkInfo + 4, 0x10000); }},
      {"LocalBasePathOffset past LinkInfo", [&](std::string& b) { test::putU32(b, linkInfo + 16, 0xFFFFFFF0); }},
      {"LocalBasePathOffset inside the header", [&](std::string& b) { test::putU32(b, linkInfo + 16, 4); }},
      {"LocalBasePathOffsetUnicode past LinkInfo", [&](std::string& b) { test::putU32(b, linkInfo + 28, 0x80000000); }},
      {"CommonPathSuffixOffset past LinkInfo", [&](std::string& b) { test::putU32(b, linkInfo + 24, 0xFFFF); }},
      {"a string longer than the file",
       [&](std::string& b) {
         // The strings begin where LinkInfo ends. Two bytes of its four-byte size are enough for a
         // structure this small.
         const std::size_t strings = linkInfo + (static_cast<unsigned char>(b[linkInfo]) | (b[linkInfo + 1] << 8));
         // The first two bytes of a string are its character count, so this one claims 65535
         // characters.
         test::putU16(b, strings, 0xFFFF);
       }},
      {"the last string cut short", [](std::string& b) { b.resize(b.size() - 6); }},
  };
  for (const Spoil& spoiled : spoils) {
    SCOPED_TRACE(spoiled.what);
    std::string bytes = good;
    spoiled.spoil(bytes);
    const ShellLinkRead read = readShellLink(bytes, cp);
    EXPECT_FALSE(read);
    EXPECT_FALSE(read.error.what.empty());
  }
}

TEST(ShellLinkReader, EveryCutBeforeTheStringsEndIsUnreadable) {
  const Latin1CodePage cp;
  ShellLinkSpec s;
  s.idList = test::idListItems("E:\\x.exe", cp);
  s.localBasePath = "E:\\x.exe";
  s.arguments = "/c x";
  const std::string good = writeShellLink(s, cp);
  const std::size_t stringsEnd = good.size() - 4;  // before the TerminalBlock
  // Tries each length from 0 up to one byte short of the end of the strings, so a missing bounds
  // check in the header, ID list, LinkInfo or strings would show.
  for (std::size_t n = 0; n < stringsEnd; ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(readShellLink(good.substr(0, n), cp));
  }
  // The ExtraData is optional: a file cut inside it still says what it starts.
  const ShellLinkRead cut = readShellLink(good.substr(0, stringsEnd + 2), cp);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut.link->target(), "E:\\x.exe");
}

TEST(ShellLinkReader, ForceNoLinkInfoSkipsTheLinkInfo) {
  const Latin1CodePage cp;
  ShellLinkSpec s;
  s.localBasePath = "E:\\decoy.exe";
  s.relativePath = ".\\real.exe";
  std::string bytes = writeShellLink(s, cp);
  // Sets one more bit in LinkFlags, which lies at offset 20. The low two bytes of the old flags
  // are kept and the result is written back as four bytes: flags of 0x8A would become 0x18A.
  test::putU32(bytes, 20, static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[20]) |
                                                     (static_cast<unsigned char>(bytes[21]) << 8)) |
                              link_flags::ForceNoLinkInfo);
  const ShellLinkRead read = readShellLink(bytes, cp);
  ASSERT_TRUE(read) << read.error.what;
  // The LinkInfo bytes with the decoy path are still in the file. The reader must leave them out
  // of the result and yet find the strings that come after them.
  EXPECT_FALSE(read.link->linkInfo.has_value());
  EXPECT_EQ(read.link->target(), ".\\real.exe");
}

// Case does not matter, the dot is required and the last extension decides: "a.lnk.exe" is no
// shortcut, while a bare ".lnk" is one.
TEST(ShellLinkName, TellsShortcutsByTheirExtension) {
  const struct {
    const char* name;
    bool shortcut;
  } cases[] = {{"Photos.lnk", true}, {"PHOTOS.LNK", true}, {".lnk", true},   {"a.LnK", true},
               {"lnk", false},       {"a.lnk.exe", false}, {"a.lnkx", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(isShortcutName(c.name), c.shortcut) << c.name;
}

}  // namespace
}  // namespace drivemend
