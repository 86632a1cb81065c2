// The virus list editor of maintainer mode and its access prompt.

#include <filesystem>
#include <fstream>

#include "drivemend/core/access_code.h"
#include "drivemend/core/virus_list.h"
#include "window_fixture.h"

namespace drivemend::test {
namespace {

using ui::frmMain;

// Binary mode keeps "\r\n" as two characters on Windows too, so tests can compare exact bytes. The
// extra parentheses stop the line from being parsed as a function declaration.
std::string readHostFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Has to run before Window::load where a test wants these entries in the lists from the start.
void writeListFile(Window& w, const std::string& bytes) {
  std::filesystem::create_directories(w.machine.home() / "VS");
  std::ofstream(w.machine.home() / "VS" / "VS.exe", std::ios::binary) << bytes;
}

// Types the text into the prompt and presses OK (or Enter).
void answerPrompt(Window& w, std::string typed, bool enter = false) {
  w.host.modalScripts["Form2"] = [typed, enter](ui::Form& form) {
    auto& prompt = static_cast<ui::Form2&>(form);
    prompt.Text1.setText(typed);
    if (enter) {
      prompt.Text1.onKeyPress(13);
    } else {
      prompt.Command1.click();
    }
  };
}

// A stand-alone check that compares plain text, so most tests here need no stored code and no
// hashing.
ui::AccessCodeCheck code123() {
  return [](const std::string& typed) { return typed == "123"; };
}

TEST(EditorTest, OpeningAndClosingGeometry) {
  Window w;
  frmMain& f = w.load(code123());
  // A left edge of 5000 gives the window room to move: opening shifts it left by 1480 to 3520, and
  // closing must bring it back to exactly 5000.
  f.setLeft(5000);
  // Ticked before opening and again before closing, to show that both clear it.
  f.Check7.setValue(1);
  answerPrompt(w, "123");
  f.Command3.click();
  EXPECT_EQ("Close", f.Command3.caption());
  EXPECT_EQ(frmMain::kWideWidth, f.width());
  EXPECT_EQ(5000 - 1480, f.left());
  EXPECT_EQ(0, f.Check7.value());
  EXPECT_TRUE(f.List4.visible());
  // The right-hand picture, the "X" label and the title strip must end at the new right edge,
  // whatever the wide width is.
  EXPECT_EQ(f.width(), f.Image5.left() + f.Image5.width());
  EXPECT_EQ(f.width(), f.Label2.left() + f.Label2.width());
  EXPECT_EQ(f.width(), f.Image7.width());
  EXPECT_EQ(8640, f.Label17.left());
  // The prompt is released once it has been answered.
  EXPECT_EQ(nullptr, f.form2());

  f.Check7.setValue(1);
  f.Command3.click();
  EXPECT_EQ("Add Files: Virus Name", f.Command3.caption());
  EXPECT_EQ(frmMain::kNormalWidth, f.width());
  EXPECT_EQ(5000, f.left());
  EXPECT_EQ(0, f.Check7.value());
  EXPECT_FALSE(f.List4.visible());
  EXPECT_EQ(9030, f.Image5.left());
  EXPECT_EQ(9150 - 225, f.Label2.left());
  // One entry after two clicks on Command3: opening asks for the code, closing does not.
  EXPECT_EQ(std::vector<std::string>{"Form2"}, w.host.modalWindows);
}

TEST(EditorTest, AWrongCodeKeepsThePromptThenCancelChangesNothing) {
  Window w;
  // Deliberately out of order. Opening the editor sorts the list, so "b", "a" still standing at
  // the end shows that it did not open.
  writeListFile(w, "File Name: b\r\nFile Size: 1\r\nFile Name: a\r\nFile Size: 2\r\n");
  frmMain& f = w.load(code123());
  // Declared outside the script, which captures by reference, so that the value can be checked
  // after the prompt has gone.
  std::string typedAfterWrongCode;
  w.host.modalScripts["Form2"] = [&](ui::Form& form) {
    auto& prompt = static_cast<ui::Form2&>(form);
    EXPECT_EQ("", prompt.Text1.text());  // every prompt starts empty
    prompt.Text1.setText("999");
    prompt.Command1.click();
    EXPECT_FALSE(prompt.unloaded());
    typedAfterWrongCode = prompt.Text1.text();
    prompt.Command2.click();  // Cancel
  };
  f.Command3.click();
  // The second click runs the same script again, and its first check then sees whether "999" from
  // the first prompt has leaked into the new one.
  f.Command3.click();
  EXPECT_EQ("999", typedAfterWrongCode);
  // A wrong code is refused silently, without a message box.
  EXPECT_TRUE(w.host.messages.empty());
  EXPECT_EQ((std::vector<std::string>{"b", "a"}), f.List4.items());
  EXPECT_EQ(frmMain::kNormalWidth, f.width());
  EXPECT_EQ("Add Files: Virus Name", f.Command3.caption());
}

TEST(EditorTest, EnterOpensAndTheListIsSorted) {
  Window w;
  // Three equal names with different sizes show what happens to ties and whether the sizes travel
  // with their names.
  writeListFile(w,
                "File Name: x\r\nFile Size: 0\r\nFile Name: a\r\nFile Size: 1\r\nFile Name: x\r\nFile Size: 2\r\n"
                "File Name: b\r\nFile Size: 3\r\nFile Name: x\r\nFile Size: 4\r\n");
  frmMain& f = w.load(code123());
  answerPrompt(w, "123", true);
  f.Command3.click();
  EXPECT_EQ("Close", f.Command3.caption());
  EXPECT_EQ((std::vector<std::string>{"a", "b", "x", "x", "x"}), f.List4.items());
  // Ties do not keep the file's order. The x rows hold 0, 2, 4 in the file and end as 2, 0, 4,
  // which is what results when b changes places with the first x. A stable sort would fail here.
  EXPECT_EQ((std::vector<std::string>{"1", "3", "2", "0", "4"}), f.List5.items());
}

TEST(EditorTest, WithoutAnAccessCodeNothingOpensIt) {
  Window w;
  frmMain& f = w.load();  // no code set anywhere
  // An empty answer is among the cases: a code that was never set must not match an empty text.
  for (const char* typed : {"", "000", "123"}) {
    answerPrompt(w, typed);
    f.Command3.click();
    EXPECT_EQ("Add Files: Virus Name", f.Command3.caption());
    EXPECT_EQ(frmMain::kNormalWidth, f.width());
  }
}

TEST(EditorTest, TheStoredAccessCodeOpensTheEditorSorted) {
  Window w;
  writeListFile(w, "File Name: b\r\nFile Size: 1\r\nFile Name: B\r\nFile Size: 2\r\n"
                   "File Name: a\r\nFile Size: 3\r\nFile Name: ab\r\nFile Size: 4\r\n");
  Platform p = w.machine.platform();
  // Two refused codes, one too short and one not made of digits. The load that follows shows that
  // neither left anything behind.
  EXPECT_FALSE(AccessCode::store(p.fs, p.env, "12").isOk());
  EXPECT_FALSE(AccessCode::store(p.fs, p.env, "abc").isOk());
  EXPECT_FALSE(AccessCode::load(p.fs, p.env).isSet());
  ASSERT_TRUE(AccessCode::store(p.fs, p.env, "407").isOk());
  // The code itself is never stored in the clear.
  const std::string settings = readHostFile(w.machine.home() / "drivemend.conf");
  EXPECT_EQ(std::string::npos, settings.find("407"));
  // Checking the code costs the memory the hash names, on top of the open
  // window: at most 32 MiB.
  const std::size_t m = settings.find("$m=");
  ASSERT_NE(std::string::npos, m);
  // The 3 skips "$m=" itself, and atol stops at the first character that is not a digit. The
  // number counts KiB, so 32768 is the 32 MiB limit.
  EXPECT_LE(std::atol(settings.c_str() + m + 3), 32768L);
  const AccessCode code = AccessCode::load(p.fs, p.env);
  // The lambda holds its own copy of the code, so the window does not depend on the local
  // variable.
  frmMain& f = w.load([code](const std::string& typed) { return code.matches(typed); });
  // A near miss first: 408 must leave the window at its normal width before 407 opens it.
  answerPrompt(w, "408");
  f.Command3.click();
  EXPECT_EQ(frmMain::kNormalWidth, f.width());
  answerPrompt(w, "407");
  f.Command3.click();
  EXPECT_EQ(frmMain::kWideWidth, f.width());
  // The order is by byte value: "B" comes before every lower-case name, and "a" before "ab"
  // because it is a prefix of it. Ignoring case would give a, ab, b, B or a, ab, B, b.
  EXPECT_EQ((std::vector<std::string>{"B", "a", "ab", "b"}), f.List4.items());
}

TEST(EditorTest, SelectionLoadsTheEditFieldsAndListsStayLevel) {
  Window w;
  writeListFile(w, "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\nFile Size: 2\r\nFile Name: c\r\nFile Size: 3\r\n");
  frmMain& f = w.load(code123());
  // The row is chosen in the size column, so the name column and the edit fields can only have
  // followed it.
  ASSERT_TRUE(f.List5.setListIndex(2).isOk());
  f.List5.onMouseDown();
  EXPECT_EQ(2, f.List4.listIndex());
  EXPECT_EQ("c", f.Text4.text());
  EXPECT_EQ("3", f.Text5.text());
  // Label13 keeps the selected index as text. Rename works from it, which the stale-index tests
  // below depend on.
  EXPECT_EQ("2", f.Label13.caption());

  ASSERT_TRUE(f.List5.setTopIndex(1).isOk());
  EXPECT_EQ(1, f.List4.topIndex());
  ASSERT_TRUE(f.List4.setTopIndex(2).isOk());
  // Scrolling is linked one way only: List4 follows List5, but moving List4 to 2 leaves List5 at
  // 1.
  EXPECT_EQ(1, f.List5.topIndex());
}

TEST(EditorTest, RemoveAsksAndRemovesBothColumns) {
  Window w;
  writeListFile(w, "File Name: only.exe\r\nFile Size: 7\r\n");
  frmMain& f = w.load(code123());
  // Nothing is selected yet, so this gives an error message and no question. Messages pile up in
  // the host, which is why the next one is looked up at index 1.
  f.Command4.click();
  ASSERT_EQ(1u, w.host.messages.size());
  EXPECT_EQ(" Please select a File", w.host.messages[0].prompt);
  EXPECT_EQ("Error", w.host.messages[0].title);

  ASSERT_TRUE(f.List4.setListIndex(0).isOk());
  // Answers must be queued before the click, as the question is put and answered inside it.
  w.host.answers = {ui::msgbox::No};
  f.Command4.click();
  EXPECT_EQ(1, f.List4.listCount());
  EXPECT_EQ(" Are you sure delete (only.exe) File.", w.host.messages[1].prompt);
  EXPECT_EQ(" Delete File", w.host.messages[1].title);
  EXPECT_EQ(ui::msgbox::YesNo, w.host.messages[1].buttons);

  w.host.answers = {ui::msgbox::Yes};
  f.Command4.click();
  EXPECT_EQ(0, f.List4.listCount());
  EXPECT_EQ(0, f.List5.listCount());
  EXPECT_EQ(-1, f.List4.listIndex());
  // The last entry removed, then closed through "X": an empty file.
  f.Label2_Click();
  EXPECT_EQ("", readHostFile(w.machine.home() / "VS" / "VS.exe"));
  EXPECT_TRUE(std::filesystem::exists(w.machine.home() / "VS" / "VS.exe"));
}

TEST(EditorTest, RenameReadsTheSizeAsANumber) {
  struct Case {
    const char* sizeField;
    const char* stored;
  };
  // The field is read from its start as a number, with blanks skipped even between digits (" 1 5"
  // gives 15). Text that does not start with a number gives 0, and the result is written back in
  // its shortest form, so 12.50 becomes 12.5.
  const Case cases[] = {{"", "0"}, {"12.50", "12.5"}, {"007", "7"}, {"abc", "0"}, {" 1 5", "15"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeField);
    Window w;
    writeListFile(w, "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\nFile Size: 2\r\n");
    frmMain& f = w.load(code123());
    // Before any selection ReName does nothing and asks nothing.
    f.Command5.click();
    EXPECT_TRUE(w.host.messages.empty());
    ASSERT_TRUE(f.List4.setListIndex(1).isOk());
    f.Text4.setText("renamed");
    f.Text5.setText(c.sizeField);
    w.host.answers = {ui::msgbox::Yes};
    f.Command5.click();
    // The question names the entry as it stands in the list, not the new name typed in Text4.
    EXPECT_EQ(" Are you sure Rename (b) File.", w.host.messages.back().prompt);
    EXPECT_EQ(" Rename File", w.host.messages.back().title);
    EXPECT_EQ((std::vector<std::string>{"a", "renamed"}), f.List4.items());
    EXPECT_EQ((std::vector<std::string>{"1", c.stored}), f.List5.items());
  }
}

TEST(EditorTest, RenameWithAStaleIndexNeverWritesOutsideTheList) {
  Window w;
  writeListFile(w, "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\nFile Size: 2\r\n");
  frmMain& f = w.load(code123());
  ASSERT_TRUE(f.List4.setListIndex(1).isOk());
  w.host.answers = {ui::msgbox::Yes, ui::msgbox::Yes};
  f.Command4.click();  // removes b; Label13 still says 1
  EXPECT_EQ("1", f.Label13.caption());
  w.host.answers = {ui::msgbox::Yes};
  f.Command5.click();
  // Row 1 no longer exists in a list of one, so the name in the question is empty. Even a Yes must
  // then change nothing.
  EXPECT_EQ(" Are you sure Rename () File.", w.host.messages.back().prompt);
  EXPECT_EQ(std::vector<std::string>{"a"}, f.List4.items());
  EXPECT_EQ(std::vector<std::string>{"1"}, f.List5.items());

  // A search that found nothing leaves -1 behind.
  f.Label13.setCaption("-1");
  w.host.answers = {ui::msgbox::Yes};
  f.Command5.click();
  EXPECT_EQ(std::vector<std::string>{"a"}, f.List4.items());
}

TEST(EditorTest, RenameAfterRemoveLeavesTheEntryThatMovedUp) {
  Window w;
  writeListFile(w, "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\nFile Size: 2\r\nFile Name: c\r\nFile Size: 3\r\n");
  frmMain& f = w.load(code123());
  ASSERT_TRUE(f.List4.setListIndex(1).isOk());
  w.host.answers = {ui::msgbox::Yes};
  f.Command4.click();  // b goes; c moves up to where Label13 still points
  // Index 1 is within range here, unlike in the test above, so a range check alone would let the
  // rename hit c.
  ASSERT_EQ("1", f.Label13.caption());
  f.Text4.setText("other");
  w.host.answers = {ui::msgbox::Yes};
  f.Command5.click();
  EXPECT_EQ((std::vector<std::string>{"a", "c"}), f.List4.items());
  EXPECT_EQ((std::vector<std::string>{"1", "3"}), f.List5.items());
}

TEST(EditorTest, DoubleClickOnAFileAddsItOnlyWhileTheEditorIsOpen) {
  Window w;
  w.machine.file('E', "virus.exe", std::string(1500, 'v'));
  frmMain& f = w.load(code123());
  // Taken from the list rather than assumed, since a missing list file still gives one empty
  // entry.
  const int before = f.List4.listCount();
  f.File1.onDblClick();
  // With the editor closed the double click still shows the path and size (1500 bytes as 1.5) but
  // adds no row.
  EXPECT_EQ(before, f.List4.listCount());
  EXPECT_EQ("E:\\virus.exe", f.Text1.text());
  EXPECT_EQ("1.5", f.Bite1.caption());

  answerPrompt(w, "123");
  f.Command3.click();
  f.File1.onDblClick();
  f.File1.onDblClick();
  // An ASSERT, because the lines below index the two new rows. Adding the same file twice gives
  // two entries; duplicates are not merged.
  ASSERT_EQ(before + 2, f.List4.listCount());
  EXPECT_EQ("virus.exe", f.List4.items().back());
  EXPECT_EQ("1.5", f.List5.items().back());
  EXPECT_EQ(f.List4.items()[before], f.List4.items()[before + 1]);

  // Closed and opened again: sorted into place.
  f.Command3.click();
  answerPrompt(w, "123");
  f.Command3.click();
  EXPECT_EQ("", f.List4.items().front());  // the empty entry a missing file gives
  EXPECT_EQ("virus.exe", f.List4.items().back());

  // Editing then "X" writes the file; "Do Not Save" leaves it as it was.
  f.Label2_Click();
  EXPECT_EQ("File Name: \r\nFile Size: \r\nFile Name: virus.exe\r\nFile Size: 1.5\r\nFile Name: virus.exe\r\nFile Size: 1.5\r\n",
            readHostFile(w.machine.home() / "VS" / "VS.exe"));
}

TEST(EditorTest, DoubleClickWithNoFileSelectedShowsItsMessage) {
  Window w;
  frmMain& f = w.load();
  // Makes sure the message comes from an empty selection and not from a file that could not be
  // added.
  ASSERT_EQ(-1, f.File1.listIndex());
  f.File1.onDblClick();
  ASSERT_EQ(1u, w.host.messages.size());
  EXPECT_EQ(" File is Found can not Add the File Name", w.host.messages[0].prompt);
  EXPECT_EQ("Add The File", w.host.messages[0].title);
}

TEST(EditorTest, DoNotSaveLeavesTheFileAsItWas) {
  Window w;
  writeListFile(w, "File Name: a\r\nFile Size: 1\r\n");
  frmMain& f = w.load(code123());
  answerPrompt(w, "123");
  f.Command3.click();
  f.List4.addItem("new");
  f.List5.addItem("2");
  // Ticked after the editor is open, because opening clears the box.
  f.Check7.setValue(1);
  f.Label2_Click();
  EXPECT_EQ("File Name: a\r\nFile Size: 1\r\n", readHostFile(w.machine.home() / "VS" / "VS.exe"));
}

}  // namespace
}  // namespace drivemend::test
