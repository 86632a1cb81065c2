// The code page through iconv: what it can hold, how names look in it, and
// Unicode case.

#include <gtest/gtest.h>

#include "drivemend/core/virus_list.h"
#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"

namespace drivemend {
namespace {

class CodePageTest : public ::testing::Test {
 protected:
  const CodePage& page(const std::string& name) {
    PlatformOptions options;
    options.driveTable = "";
    options.home = m_temp.str();
    options.codePage = name;
    HostPlatformOrError made = HostPlatform::create(options);
    EXPECT_TRUE(made) << made.error;
    m_platforms.push_back(std::move(made.platform));
    return m_platforms.back()->platform().env.codePage();
  }

  test::TempDir m_temp;
  std::vector<std::unique_ptr<HostPlatform>> m_platforms;
};

TEST_F(CodePageTest, ArabicCodePageHoldsArabicAndSomeLatin) {
  const CodePage& arabic = page("windows-1256");
  struct Case {
    std::string text;
    bool representable;
    std::string rendered;
  };
  const std::vector<Case> cases = {
      {"AUTORUN.INF", true, "AUTORUN.INF"},
      {"سلام.txt", true, "سلام.txt"},
      {"café", true, "café"},
      {"CAFÉ", false, "CAF?"},
      {"Привет", false, "??????"},
      {"a中b", false, "a?b"},
      {"My سلام and café 2.txt", true, "My سلام and café 2.txt"},
      {"x中y中z", false, "x?y?z"},
      {"a\xff" "b", false, "a?b"},
      {"\xe2\x82", false, "??"},
      {"\xc0\xaf", false, "??"},  // an overlong "/"
      {"", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.representable, arabic.representable(c.text)) << c.text;
    EXPECT_EQ(c.rendered, arabic.render(c.text)) << c.text;
  }
}

TEST_F(CodePageTest, EncodeAndDecode) {
  const CodePage& arabic = page("windows-1256");
  EXPECT_EQ("\xd3\xe1\xc7\xe3", arabic.encode("سلام"));
  EXPECT_EQ("caf\xe9", arabic.encode("café"));
  EXPECT_EQ("a?b", arabic.encode("a中b"));
  EXPECT_EQ("My \xd3\xe1\xc7\xe3 2.txt?", arabic.encode("My سلام 2.txt中"));
  EXPECT_EQ("سلام", arabic.decode("\xd3\xe1\xc7\xe3"));
  EXPECT_EQ("File Name: A\r\n", arabic.decode(arabic.encode("File Name: A\r\n")));

  // A byte a code page leaves undefined is a character all the same: the
  // C1 control of its number, as on the other platform, and it writes back
  // as that byte. Names made of it are names like any other.
  const CodePage& western = page("windows-1252");
  EXPECT_EQ("a\xC2\x81" "b€", western.decode("a\x81" "b\x80"));
  EXPECT_EQ("a\x81" "b\x80", western.encode(western.decode("a\x81" "b\x80")));
  EXPECT_TRUE(western.representable("\xC2\x81"));
  EXPECT_FALSE(western.representable("\xC2\x82")) << "0x82 is a defined byte, \u201A";
  // Above 0x9F, or when the C1 control is taken, a private-use character.
  const CodePage& greek = page("windows-1253");
  EXPECT_EQ("\xEF\x9E\xAA", greek.decode("\xAA"));
  EXPECT_EQ("\xAA", greek.encode("\xEF\x9E\xAA"));
}

// Whatever bytes a list file holds, they read and write back unchanged in
// every code page the program takes.
TEST_F(CodePageTest, EveryByteReadsAndWritesBackUnchanged) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  std::string oneName;  // every byte but the line end, the CR away from its end
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\n' && byte != '\r') oneName += static_cast<char>(byte);
  }
  oneName += "\rx";
  const std::string file = "File Name: " + oneName + "\r\nFile Size: \x81\x8D\x8F\x90\x9D\x98\xFF\r\n";
  for (const char* name : {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                           "windows-1255", "windows-1256", "windows-1257", "windows-1258", "CP874", "CP437", "CP850",
                           "CP866", "KOI8-R", "ISO-8859-1", "ISO-8859-6", "ISO-8859-8"}) {
    const CodePage& codePage = page(name);
    EXPECT_EQ(everyByte, codePage.encode(codePage.decode(everyByte))) << name;
    EXPECT_TRUE(codePage.representable(codePage.decode(everyByte))) << name;
    EXPECT_EQ(file, formatVirusList(parseVirusList(file, codePage), codePage)) << name;
  }
}

TEST_F(CodePageTest, UpperCaseIsTheCLibrarysUnicodeMapping) {
  const CodePage& arabic = page("windows-1256");
  EXPECT_EQ("AUTORUN.INF", arabic.upper("AutoRun.Inf"));
  EXPECT_EQ("ÉCOLE", arabic.upper("école"));
  EXPECT_EQ("ПРИВЕТ", arabic.upper("привет"));
  EXPECT_EQ("سلام", arabic.upper("سلام"));
  EXPECT_EQ("A\xff" "B", arabic.upper("a\xff" "b"));
}

// Only a code page that keeps ASCII as it is: the program's own files, the
// separators and the wildcards are ASCII bytes in every name.
TEST_F(CodePageTest, OnlyCodePagesThatKeepAsciiAreTaken) {
  struct Case {
    std::string name;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"windows-1256", true},
      {"windows-1251", true},
      {"CP437", true},
      {"UTF-16", false},  // a byte order mark and two bytes for each character
      {"UTF-7", false},   // "+" is shifted and a lone "+" reads as nothing
      {"UTF-32", false},
      {"windows-1256//TRANSLIT", false},  // would pass off every character as representable
      // More than one byte for a character: the program is 8-bit throughout.
      {"GB18030", false},
      {"BIG5", false},
      {"CP932", false},
      {"EUC-JP", false},
      {"CP949", false},
      {"UTF-8", false},
  };
  for (const Case& c : cases) {
    PlatformOptions options;
    options.driveTable = "";
    options.home = m_temp.str();
    options.codePage = c.name;
    HostPlatformOrError made = HostPlatform::create(options);
    EXPECT_EQ(c.taken, static_cast<bool>(made)) << c.name;
    if (c.taken) {
      EXPECT_EQ(c.name, made.platform->platform().env.codePage().name());
    } else {
      EXPECT_NE(std::string::npos, made.error.find("'" + c.name + "'")) << made.error;
      if (c.name.find('/') == std::string::npos) {
        EXPECT_NE(std::string::npos, made.error.find("cannot be used: it must be an 8-bit code page")) << made.error;
      }
    }
  }
}

}  // namespace
}  // namespace drivemend
