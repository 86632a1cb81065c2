// The journal's lines: what is written reads back the same, and a damaged
// line is refused rather than half read.

#include <gtest/gtest.h>

#include "drivemend/safety/change.h"
#include "drivemend/safety/flat_json.h"

namespace drivemend::safety {
namespace {

// Holds the journal's text format to its promises, from single values up to whole changes. A
// FlatObject is filled with set, turned into one line and parsed back; parse gives an empty
// optional for a line it refuses. Change builds on that with toObject and fromObject, which also
// refuses well-formed lines whose content makes no valid change. The last test leaves the text
// format and checks how groupChanges condenses a list of steps for display.
TEST(FlatJsonTest, TextsRoundTripWhateverTheyHold) {
  // The length 6 keeps the text behind the NUL; built from the bare literal, the string would end
  // at "nul".
  const std::string texts[] = {"", "E:\\Docs\\a \"b\".txt", std::string("nul\0in", 6), "tab\tline\nend\r",
                               "\x7f", "U+3000:\xE3\x80\x80 Фото 照片", "\\\\?\\C:\\x"};
  for (const std::string& text : texts) {
    FlatObject o;
    o.set("path", text).set("n", std::int64_t{-42}).set("kept", true);
    const std::string line = o.line();
    // A line break inside a value must be escaped, or one record would be split over two journal
    // lines.
    EXPECT_EQ(std::string::npos, line.find('\n'));
    std::optional<FlatObject> back = FlatObject::parse(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(text, back->text("path"));
    EXPECT_EQ(-42, back->number("n"));
    EXPECT_TRUE(back->flag("kept"));
  }
}

// The journal's lines are read back by later versions of the program and by
// people: each byte of them stays as it is written here.
TEST(FlatJsonTest, ALineIsWrittenByteForByte) {
  // The text is a std::string because one case holds a NUL, while the expected line is plain text
  // with that NUL already escaped.
  struct Case {
    std::string text;
    const char* line;
  };
  const Case cases[] = {
      {"", R"({"path":"","n":-42,"kept":true,"gone":false,"size":9223372036854775807})"},
      {"E:\\Docs\\a \"b\".txt", R"({"path":"E:\\Docs\\a \"b\".txt","n":-42,"kept":true,"gone":false,"size":9223372036854775807})"},
      {std::string("nul\0in\x1f", 7), R"({"path":"nul\u0000in\u001f","n":-42,"kept":true,"gone":false,"size":9223372036854775807})"},
      {"tab\tline\nend\r\x7f", R"({"path":"tab\u0009line\u000aend\u000d\u007f","n":-42,"kept":true,"gone":false,"size":9223372036854775807})"},
      {"\"\\\"", R"({"path":"\"\\\"","n":-42,"kept":true,"gone":false,"size":9223372036854775807})"},
      {"\xE3\x80\x80 \xD0\xA4", "{\"path\":\"\xE3\x80\x80 \xD0\xA4\",\"n\":-42,\"kept\":true,\"gone\":false,\"size\":9223372036854775807}"},
  };
  for (const Case& c : cases) {
    FlatObject o;
    o.set("path", c.text).set("n", std::int64_t{-42}).set("kept", true).set("gone", false);
    // The largest 64-bit value must come out digit for digit; going through a double would round
    // it to 9223372036854775808.
    o.set("size", std::int64_t{9223372036854775807});
    // Comparing whole lines also fixes the order of the keys, which is the order of the set calls.
    EXPECT_EQ(c.line, o.line());
  }
  FlatObject empty;
  EXPECT_EQ("{}", empty.line());
  EXPECT_EQ(R"("a\"b")", jsonQuoted("a\"b"));
}

TEST(FlatJsonTest, EscapesOfOtherWritersAreRead) {
  // The pair d83d de00 joins into one character: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, four
  // bytes in UTF-8. Blanks around the object and the escaped slash are accepted as well.
  std::optional<FlatObject> o = FlatObject::parse(R"( {"a":"\u00e9\ud83d\ude00\/","b":0} )");
  ASSERT_TRUE(o);
  EXPECT_EQ("\xC3\xA9\xF0\x9F\x98\x80/", o->text("a"));
}

TEST(FlatJsonTest, DamagedLinesAreRefused) {
  // Besides cut-off lines, this covers text after the closing brace, a nested object, half of a
  // surrogate pair, a number too large for 64 bits, a raw control byte and a key without quotes.
  for (const char* line : {"", "{", "{\"a\":1", "{\"a\":1}x", "{\"a\":\"x}", "{\"a\":01x}", "[1]", "{\"a\":{}}",
                           "{\"a\":\"\\ud800\"}", "{\"a\":99999999999999999999}", "{\"a\":\"\x01\"}", "{a:1}"}) {
    EXPECT_FALSE(FlatObject::parse(line)) << line;
  }
}

TEST(ChangeTest, EveryKindReadsBackFromItsLine) {
  Change c;
  c.kind = ChangeKind::Delete;
  c.path = "E:\\bad.exe";
  c.before = attr::Hidden;
  c.info.size = 1500;
  c.info.written = 132593079675000000;
  c.kept = true;
  c.pack = "run.dmq";
  c.offset = 60;
  std::optional<Change> back = Change::fromObject(*FlatObject::parse(c.toObject().line()));
  ASSERT_TRUE(back);
  // The two changes are compared through their lines, so a field takes part here once toObject
  // writes it.
  EXPECT_EQ(c.toObject().line(), back->toObject().line());
  // Both lines are sound JSON, so parse succeeds and it is fromObject that turns them down: an
  // unknown op, then a missing target.
  EXPECT_FALSE(Change::fromObject(*FlatObject::parse(R"({"op":"format-drive","path":"E:\\"})")));
  EXPECT_FALSE(Change::fromObject(*FlatObject::parse(R"({"op":"move","path":"E:\\a"})"))) << "a move without 'to'";
}

TEST(ChangeTest, AShortcutsNoteReadsBackReadableOrNot) {
  const std::optional<ShortcutNote> notes[] = {
      ShortcutNote{true, "C:\\Windows\\System32\\wscript.exe", "\"x.vbs\"", "%~dp0", {}},
      ShortcutNote{true, "E:\\x.exe", "", "", {}},
      ShortcutNote{false, {}, {}, {}, "LinkCLSID is not a shell link's"},
      std::nullopt,
  };
  for (const std::optional<ShortcutNote>& note : notes) {
    Change c;
    c.kind = ChangeKind::Delete;
    c.path = "E:\\Photos.lnk";
    c.shortcut = note;
    std::optional<Change> back = Change::fromObject(*FlatObject::parse(c.toObject().line()));
    ASSERT_TRUE(back);
    // No note and an unreadable note are different answers and must stay so. This check comes
    // first because the lines below dereference the note read back.
    ASSERT_EQ(note.has_value(), back->shortcut.has_value()) << c.toObject().line();
    if (!note) continue;
    EXPECT_EQ(note->readable, back->shortcut->readable);
    EXPECT_EQ(note->target, back->shortcut->target);
    EXPECT_EQ(note->arguments, back->shortcut->arguments);
    EXPECT_EQ(note->workingDir, back->shortcut->workingDir);
    EXPECT_EQ(note->problem, back->shortcut->problem);
  }
}

TEST(ChangeTest, StepsOfATreeAndOfThePlantingShowAsOneLineEach) {
  // The order matters as in a real run: attributes are cleared before a file is deleted, and a
  // tree's contents go before its folder.
  const std::vector<Change> changes = {
      {ChangeKind::Attributes, "E:\\TEMP", {}, attr::Hidden | attr::Directory, attr::Directory, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::Attributes, "E:\\TEMP\\x.tmp", {}, attr::Hidden, 0, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::Delete, "E:\\TEMP\\x.tmp", {}, 0, 0, {}, true, "p", 0, {}, {}, {}, {}},
      {ChangeKind::RemoveFolder, "E:\\TEMP\\sub", {}, 0, 0, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::RemoveFolder, "E:\\TEMP", {}, 0, 0, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::Attributes, "E:\\a.lnk", {}, attr::Hidden, attr::Archive, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::Delete, "E:\\a.lnk", {}, attr::Archive, 0, {}, true, "p", 0, {}, {}, {}, {}},
      {ChangeKind::Attributes, "E:\\Docs", {}, attr::Hidden | attr::System | attr::Directory,
       attr::Archive | attr::Directory, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::Move, "E:\\x", "E:\\y", 0, 0, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::CreateFolder, "E:\\AutoRun.Inf", {}, 0, 0, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::Attributes, "E:\\AutoRun.Inf", {}, attr::Directory, 23, {}, false, {}, 0, {}, {}, {}, {}},
      {ChangeKind::FolderTimes, "E:\\Docs", {}, 0, 0, {}, false, {}, 0, {}, {}, {}, {}},
  };
  const ChangeGroups g = groupChanges(changes);
  // Docs alone is left here: attribute steps on entries later deleted or removed fold into that
  // removal. The Directory bit is on both sides and is not shown, so the text is HS -> A.
  EXPECT_EQ(std::vector<std::string>{"E:\\Docs: HS -> A"}, g.unhide);
  EXPECT_EQ(std::vector<std::string>{"E:\\a.lnk"}, g.remove);
  // Five steps under TEMP shrink to the outermost folder, and x.tmp is not listed again among the
  // single removals.
  EXPECT_EQ(std::vector<std::string>{"E:\\TEMP"}, g.removeTree);
  EXPECT_EQ(std::vector<std::string>{"E:\\x -> E:\\y"}, g.rename);
  // Creating the folder and setting its attributes count as one planting. The FolderTimes step on
  // Docs adds no line to the groups checked here.
  EXPECT_EQ(std::vector<std::string>{"E:\\AutoRun.Inf"}, g.plant);
}

}  // namespace
}  // namespace drivemend::safety
