#pragma once
// The main window: every control with its place and look, the window-level
// state, and one member function per control event. The handlers call each
// other through the controls' events, synchronously and nested, exactly as
// the window behaves when a person uses it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drivemend/core/prefix_index.h"
#include "drivemend/core/virus_list.h"
#include "drivemend/platform/platform.h"
#include "drivemend/ui/controls.h"
#include "drivemend/ui/file_list_box.h"
#include "drivemend/ui/form.h"
#include "drivemend/ui/form2.h"
#include "drivemend/ui/form3.h"
#include "drivemend/ui/host.h"
#include "drivemend/ui/list_box.h"
#include "drivemend/ui/texts.h"

namespace drivemend::ui {

// Answers whether a typed text is the access code of the virus list
// editor. The code is a setting kept outside the window; without a check,
// no code opens the editor.
using AccessCodeCheck = std::function<bool(const std::string& typed)>;

// What a scan could not do, and how it ended. The window shows none of it
// (it keeps its look); the command line reports it.
struct ScanOutcome {
  // Items that kept what the scan meant to change: an attribute change the
  // item refused (a link, an immutable or protected entry, another file
  // system mounted inside the drive), a file whose name the code page
  // cannot reach, a tree of the completion that stayed in part.
  std::vector<std::string> notChanged;
  // Folders whose move to a new name failed; they keep their old names.
  std::vector<std::string> notRenamed;
  // Folders that moved to their new names (these paths) but hold fewer
  // entries there than before: the file system lost some in the move.
  std::vector<std::string> notWhole;
  // The completion ran to its end.
  bool completed = false;
  // The drive's folder disappeared or could no longer be read: the scan
  // stopped there, and what failed on it is not listed above.
  bool driveWentAway = false;
};

// What the latest press of One File came to. The status glyph (Label7)
// shows the first two for half a second: "P" in Wingdings is a tick, "O"
// a cross.
enum class OneFileResult {
  NotPressed,
  Fixed,     // "P": the item took the attributes (and lost its shortcut)
  NoItem,    // "O": the path field was empty
  NotFixed,  // listed in the renamed-folders window instead
};

class frmMain : public Form {
 public:
  static constexpr int kNormalWidth = 9150;
  static constexpr int kWideWidth = 12105;
  static constexpr int kHeight = 7245;

  frmMain(Platform& platform, Host& host, AccessCodeCheck accessCode = {});
  ~frmMain() override;

  // ---- controls on the window, back to front ----
  Picture Image7;  // the skin
  Picture Image5;  // right edge of the skin
  Picture Image8;  // small icon in the title strip
  Label Label1;    // title, drag handle
  Label Label17;   // "-": minimises the window
  Label Label2;    // "X": ends the program, saving the virus list unless Check7 is ticked
  Label Label15;   // blank, in the body's colour, behind the option boxes
  CheckBox Check2;  // System
  CheckBox Check3;  // Hidden
  CheckBox Check1;  // Read Only
  CheckBox Check4;  // Archive
  CheckBox Check5;  // Delete File Shortcut
  CheckBox Check6;  // Open Drive At Complete Scan
  TextBox Text1;    // path field (Unicode): the item the rules and One File act on
  Label Label7;     // status glyph: One File's tick ("P") or cross ("O") in Wingdings 2
  CommandButton Command2;  // One File
  CommandButton Command1;  // Scan / Stop
  Picture Picture2;        // panel of the drive, size and file columns
  // inside Picture2
  Label Label3;  // column header over the drive rows
  Label Label4;  // column header over the drive sizes
  Label Label5;  // column header over the folder list
  Label Label6;  // column header over the files, with room for Bite1
  Label Bite1;   // size of the file last shown, in kilobytes
  ListBox List2;     // drive rows
  Picture Picture4;  // disabled panel holding List3
  ListBox List3;     // drive sizes
  Picture Picture1;  // icon column
  std::array<std::unique_ptr<Picture>, 24> Im;  // the drive icon of each drive row
  Picture Image1;  // hard disk icon
  Picture Image2;  // CD drive icon
  Picture Image3;  // removable drive icon
  Picture Image4;  // blank
  FileListBox File1;  // files of the folder the scan or the user selected
  // back on the window
  ListBox List1;     // folder list (Unicode), in front of Picture2
  Picture Picture3;  // please-wait notice
  Picture Image6;    // banner
  Label Label18;  // the version
  Label Label9;   // caption before the changed-items count
  Label Label8;   // changed-items count
  CommandButton Command3;  // opens the virus list editor, then closes it
  Label Label10;  // caption before the renamed-folders count
  Label Label14;  // renamed-folders count
  Label Label12;  // caption before the virus count
  Label Label11;  // virus count
  ListBox List4;  // virus names
  ListBox List5;  // virus sizes
  CommandButton Command5;  // ReName
  CommandButton Command4;  // Remove
  CheckBox Check7;         // Do Not Save
  TextBox Text4;  // editor: the selected virus name, to rename it to
  TextBox Text5;  // editor: the selected virus size, to rename it to
  Label Label13;  // hidden: the index of the editor's selected row, for ReName
  TextBox Text2;  // hidden: DriveSignature, the drive list as last seen
  TextBox Text3;  // hidden: current file name, upper-cased, matched against List4
  Label Label16;  // hidden: hand-over to the name repair
  DriveListBox Drive1;  // hidden: the system's drives
  Timer Timer1;   // clears the status glyph
  Timer Timer2;   // drive-change poll
  Timer Timer10;  // scan tick

  // ---- window-level state ----
  int ChangedCount = 0;
  int FolderIndex = 0;
  int ReportCountdown = 0;
  int DriveCount = 0;  // starts empty, which compares as 0

  // ---- facts the views and the command line ask for ----
  // A scan runs while its timer ticks (Scan shows "Stop").
  bool isScanning() const { return Timer10.interval() != 0; }
  // The counters as the window shows them, read back from the labels that
  // keep them: changed items (Label8, which ChangedCount can run ahead of
  // until the next change is shown), viruses deleted (Label11), renamed
  // folders (Label14).
  double shownChangedCount() const;
  double shownVirusCount() const;
  double shownRenamedCount() const;
  OneFileResult oneFileResult() const { return m_oneFileResult; }

  // ---- window events ----
  void Form_Load();
  // For a run that never ends by the close label (the command line): the
  // list file's bytes kept for that label's save go, which for a list of
  // thousands is as much memory again as the list itself.
  void dropVirusListSaveBase() { std::string().swap(m_loadedVirusBytes); }
  // Any unload other than the close label: ends the program, saves nothing.
  void Form_Unload();
  void Form_MouseMove();

  // ---- chrome ----
  void Label1_MouseMove();
  void Image7_MouseMove();
  void Label17_MouseMove();
  void Label2_MouseMove();
  void Label17_Click();
  void Label2_Click();
  void Timer1_Timer();

  // ---- drive panel ----
  void Timer2_Timer();
  void List2_Click();
  void List2_DblClick();
  void List2_MouseDown();
  void List2_MouseMove();
  void List2_MouseUp();

  // ---- browser ----
  void List1_Click();
  void List1_DblClick();
  void File1_Click();
  void File1_DblClick();
  // Bite1 shows the length of the file last shown. During a scan it is
  // read once the tick's files are done, or sooner where a rule reads it or
  // is about to delete the file: the window draws only between ticks, and
  // a length nobody reads is not asked of the drive (on a stick served
  // through FUSE each look is a round trip to another process).
  void showFileLength();

  // ---- scan ----
  void Command1_Click();
  void Timer10_Timer();
  void Text1_Change();
  void Label16_Change();
  void Label8_Change();
  void Command2_Click();

  // ---- virus list editor ----
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void List4_Click();
  void List5_MouseDown();
  void List5_Scroll();

  // Removes a folder with everything below it; 0, -1 or an error code.
  int DelTree(const std::string& strDir);

  // The access prompt while it is shown.
  Form2* form2() { return m_form2.get(); }

  // The renamed-folders window, loaded on first use.
  Form3& form3();
  bool form3Loaded() const { return m_form3 != nullptr; }
  // Unloads it (its lists are discarded).
  void unloadForm3();
  // Shows it modally and unloads it once it is closed. A window already
  // shown modally is not shown again: the single-item fix may have it open
  // while scan ticks go on, and a scan that ends meanwhile must not close
  // it under the user.
  void showForm3();

  // The virus list as List4 and List5 hold it.
  VirusList virusList() const;
  void setVirusList(const VirusList& list);
  void setVirusList(VirusList&& list);

  // Sum of the ticked attribute options, 32 when none is ticked.
  int AttributeMask() const;

  // The last scan's shortfalls; reset when a scan starts.
  const ScanOutcome& scanOutcome() const { return m_scanOutcome; }
  // The first failure to write the scan report since the latest Scan (the
  // old report that could not be deleted, a record that could not be
  // appended). The window says nothing of it, as ever; whoever runs a scan
  // for its report (the command line) must not call the scan a success.
  Status reportStatus() const { return m_reportStatus; }

  // Told when the user starts a run that may change a drive ("scan" by
  // Scan, "one-file" by One File), before it changes anything: whatever
  // keeps a record of the changes starts a new one there.
  std::function<void(const std::string& kind)> onRunStart;
  // Told when the completion message of a scan has been answered: the
  // window on Windows then looks for what on the PC re-infects the stick.
  std::function<void()> onScanCompleted;

  bool ended() const { return m_ended; }
  Platform& platform() { return m_platform; }

  // ---- language ----
  // The language the window speaks: the one kept in the settings file when
  // the window is built, Kurdish when none is kept.
  Language language() const { return m_language; }
  // Speaks another language from now on (the title, the hint, the
  // please-wait picture at once; the messages and the renamed-folders
  // window from the next one shown) without keeping it: a start's --lang.
  void setLanguage(Language language);
  // The user's choice: spoken from now on and kept for the next start.
  Status chooseLanguage(Language language);
  Host& host() { return m_host; }

 private:
  void wireEvents();
  void placeControls();
  void endProgram();
  // Whether a path lies on the drive the drive list has selected.
  bool onSelectedDrive(const std::string& path) const;
  void reselectDriveRow();
  void rebuildDrivePanel(bool emptySizes);
  void restoreDriveSelection(int previous);
  std::string driveSignature() const;
  std::string selectedFolder() const;
  std::string reportPath() const;
  void noteReport(Status status);
  // Whether the directory lookup (filter 0) finds this one file.
  bool fileShown(const std::string& path);
  std::string render(const std::string& text) const;
  bool codeEntered(const std::string& typed);
  // List4's prefix search, answered from an index made again whenever the
  // rows have changed since.
  int findVirusName(const std::string& text);
  void placeRightEdge();
  void noteNotChanged(const std::string& path);
  bool isFolderOf(const std::string& path, const std::string& parent);
  void removeTreeOfCompletion(const std::string& path);
  void removeAutorunEntries(const std::string& root);
  bool scannedDriveWentAway();

  Platform& m_platform;
  Host& m_host;
  AccessCodeCheck m_accessCode;
  // The list file as start-up read it: the save on "X" writes back what
  // the window changed since that list, over whatever other programs
  // changed meanwhile. Parsed again then, so that a list of thousands is
  // held once, in the list boxes, rather than twice.
  std::string m_loadedVirusBytes;
  std::unique_ptr<Form3> m_form3;
  std::unique_ptr<Form2> m_form2;
  bool m_ended = false;
  bool m_form3Shown = false;
  Language m_language = kDefaultLanguage;
  ScanOutcome m_scanOutcome;
  PrefixIndex m_virusNames;
  std::uint64_t m_virusNamesVersion = ~std::uint64_t{0};
  Status m_reportStatus;
  // The files shown since Bite1 last took a length, the latest last: when
  // the latest cannot be read, Bite1 shows the one before it, as it would
  // have had each been read in turn.
  std::vector<std::string> m_lengthsToShow;
  // While a scan's tick works on its files (see showFileLength).
  bool m_lengthsDeferred = false;
  OneFileResult m_oneFileResult = OneFileResult::NotPressed;
};

}  // namespace drivemend::ui
