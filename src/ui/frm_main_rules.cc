// The item rules (the path field's change), the unreadable-name repair (the
// hand-over label's change) and the single-item fix.

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "drivemend/core/new_name.h"
#include "drivemend/core/number_text.h"
#include "drivemend/core/prefix_search.h"
#include "drivemend/platform/path_text.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

namespace {

constexpr std::string_view kBlankRun = "                    ";  // twenty blanks
constexpr std::string_view kVolumeInformation = "System Volume Information";

// Character positions count characters, not bytes: paths are UTF-8.
std::size_t charCount(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::size_t byteOffsetOfChar(std::string_view s, std::size_t chars) {
  std::size_t i = 0;
  for (; i < s.size() && chars > 0; --chars) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::string leftChars(std::string_view s, std::size_t n) { return std::string(s.substr(0, byteOffsetOfChar(s, n))); }
std::string withoutLeftChars(std::string_view s, std::size_t n) {
  return std::string(s.substr(byteOffsetOfChar(s, n)));
}
std::string rightChars(std::string_view s, std::size_t n) {
  const std::size_t count = charCount(s);
  return count <= n ? std::string(s) : withoutLeftChars(s, count - n);
}

// Enough draws to find a free name among the thousand the random part
// gives in one moment; a name still taken after them all is a failure.
constexpr int kNameDraws = 1000;

}  // namespace

void frmMain::Text1_Change() {
  Label16.setCaption("");
  const std::string item = Text1.text();
  if (item.empty() || !isScanning()) return;
  // During a scan the rules act on the scanned drive alone: a path typed
  // into the field meanwhile may name any other drive of the machine (on
  // Windows its system drive is one), and nothing there is the scan's.
  if (!onSelectedDrive(item)) return;

  FileSystem& fs = m_platform.fs;
  const CodePage& cp = m_platform.env.codePage();
  // The first-level folder the scan has just selected, not one of its files.
  const bool folderItem = List1.listIndex() > 0 && item == List1.text();
  // A name Windows cannot reach; for a folder, the name repair's case.
  const bool newName = isDrivePath(item) && needsNewName(lastName(item), cp);
  // An item that refuses its attribute change still passes the other
  // rules. It counts as changed only when one of them deletes it;
  // otherwise it is listed as not changed.
  bool refused = false;
  bool deleted = false;
  bool counted = false;
  auto removeItem = [&] {
    showFileLength();
    const bool done = fs.deleteFile(item).isOk();
    deleted = deleted || done;
    return done;
  };
  // From here the first failing step abandons the rest and runs the
  // fallback at the end.
  auto rules = [&]() -> bool {
    if (charCount(item) < 3 || !isDrivePath(item)) return false;
    const std::string tail = cp.upper(withoutLeftChars(item, 3));
    for (const char* boot : {"BOOT.INI", "NTLDR", "PAGEFILE.SYS", "NTDETECT.COM"})
      if (tail == boot) return true;
    if (const Status set = fs.setAttributes(item, static_cast<std::uint32_t>(AttributeMask())); !set) {
      // Gone since it was listed, or of a name Windows cannot reach: the
      // fallback decides (such a folder goes to the name repair; such a
      // file stays as it is, and is listed).
      if (newName || set.code() == ErrorCode::FileNotFound || set.code() == ErrorCode::PathNotFound) {
        if (newName && !folderItem) noteNotChanged(item);
        return false;
      }
      refused = true;
    }

    if (tail == "AUTORUN.INF") {
      if (!fs.findFirst(item, lookup::Normal).empty()) {
        if (!removeItem()) return false;
        ChangedCount += 1;
        counted = true;
        const std::string folder = leftChars(item, 2) + "\\AUTORUN.INF";
        if (!fs.createFolder(folder)) return false;
        return static_cast<bool>(fs.setAttributes(folder, attr::System));
      }
      if (!refused) ChangedCount += 1;
    }

    const std::string name = fs.findFirst(item, lookup::Normal);
    const std::string ext3 = cp.upper(rightChars(name, 3));
    Text3.setText(cp.upper(name));
    if (!ext3.empty() && !refused) {
      ChangedCount += 1;
      Label8.setCaption(std::to_string(ChangedCount));
    }

    if (List1.listIndex() == 0) {
      for (const char* junk : {"LNK", "TMP", ".DB", "PIF"})
        if (ext3 == junk && !removeItem()) return false;
    }

    auto countVirus = [&] {
      Label11.setCaption(numberText(readNumber(Label11.caption()) + 1, m_platform.env.decimalSeparator()));
    };
    // An item the lookup cannot see has no name to match: an entry with an
    // empty name would otherwise delete every such file and hand every
    // folder to the name repair.
    if (Text3.text().empty()) return !(folderItem && newName);
    const int found = findVirusName(Text3.text());
    if (!List4.setListIndex(found)) return false;
    if (!List5.setListIndex(found < List5.listCount() ? found : -1)) return false;
    const bool sameName = cp.upper(List4.text()) == cp.upper(Text3.text());
    if (sameName) showFileLength();
    if (sameName && (List5.text() == Bite1.caption() || List5.text() == "0")) {
      if (!removeItem()) return false;
      countVirus();
    }

    if (Text3.text().find(kBlankRun) != std::string::npos) {
      if (!removeItem()) return false;
      countVirus();
    }
    // A folder whose name Windows cannot reach, though this system could
    // set its attributes, still needs its new name.
    return !(folderItem && newName);
  };
  const bool passed = rules();
  if (refused && !deleted) noteNotChanged(item);
  if (refused && deleted && !counted) {
    ChangedCount += 1;
    Label8.setCaption(std::to_string(ChangedCount));
  }
  if (passed || !isDrivePath(item)) return;

  // Something the lookup can still see stays as it is; anything else (a
  // folder, a file that is gone or now hidden, a name the code page cannot
  // reach) is handed over, and the name repair takes only the folders.
  if (!fs.findFirst(item, lookup::Normal).empty()) return;
  Label16.setCaption(item);
}

int frmMain::findVirusName(const std::string& text) {
  // The list changes only in the editor and is searched once per file of
  // a scan: the full walk cost a scan with a long list several times its
  // own time.
  if (m_virusNamesVersion != List4.itemsVersion()) {
    m_virusNames = PrefixIndex(List4.items(), m_platform.env.codePage());
    m_virusNamesVersion = List4.itemsVersion();
  }
  return m_virusNames.find(text);
}

void frmMain::Label16_Change() {
  // Nothing is undone: a folder that could not be moved keeps its name and
  // is listed as not renamed.
  const std::string caption = Label16.caption();
  if (caption.empty()) return;
  const std::string item = Text1.text();
  Environment& env = m_platform.env;
  // Only a folder whose name Windows cannot reach is moved. Anything else
  // handed over (a file the lookup no longer sees, a folder that is gone)
  // stays where it is, and no row names it.
  if (!onSelectedDrive(item) || !needsNewName(lastName(item), env.codePage())) return;
  if (!isFolderOf(item, parentOf(item))) return;
  Form3& renamed = form3();
  // A new name that is taken already is never used: two folders repaired
  // within the same second would otherwise be given the same one, and the
  // second move would fail.
  std::string target;
  Status moved = ErrorCode::FileAlreadyExists;
  for (int draw = 0; draw < kNameDraws && !moved && moved.code() == ErrorCode::FileAlreadyExists; ++draw) {
    target = renamedFolderPath(caption, env.random(), env.secondsSinceMidnight(), env.decimalSeparator());
    // The new name is made from the old path as the code page shows it; a
    // folder only ever gets a new name beside itself, never a new parent.
    moved = parentOf(target) == parentOf(item) ? m_platform.fs.moveFolder(item, target) : Status(ErrorCode::BadFileName);
  }
  // A folder that did move but came out emptier than it went in is a
  // repair to own up to: its row stays, and it is listed as not whole.
  if (!moved && moved.code() == ErrorCode::DeviceIoError && isFolderOf(target, parentOf(target))) {
    m_scanOutcome.notWhole.push_back(target);
    moved = Status::ok();
  }
  if (!moved) {
    auto& failed = m_scanOutcome.notRenamed;
    if (std::find(failed.begin(), failed.end(), item) == failed.end()) failed.push_back(item);
    return;
  }
  // Rows only for folders that really moved: each leads to its own folder.
  renamed.List1.addItem(item);
  renamed.List2.addItem(target);
  if (!m_platform.fs.setAttributes(target, static_cast<std::uint32_t>(AttributeMask()))) noteNotChanged(target);
  Label14.setCaption(std::to_string(renamed.List1.listCount()));
  Label14.setCaption(numberText(readNumber(Label14.caption()) + 1, env.decimalSeparator()));
  // The folder list follows the folder to its new name, so that this same
  // scan lists the files there and the rules make them visible: the visit
  // under way reads the list again once the rules are done, a later one
  // when it comes to the entry. Otherwise a repair that reports success
  // would leave them hidden until the next scan.
  if (!isScanning()) return;
  for (int i = 1; i < List1.listCount(); ++i) {
    if (List1.items()[i] != item) continue;
    (void)List1.setItem(i, target);
    break;
  }
}

bool frmMain::onSelectedDrive(const std::string& path) const {
  if (!isDrivePath(path)) return false;
  const std::string drive = Drive1.drive();
  return !drive.empty() && std::toupper(static_cast<unsigned char>(path[0])) ==
                               std::toupper(static_cast<unsigned char>(drive[0]));
}

bool frmMain::isFolderOf(const std::string& path, const std::string& parent) {
  const auto folders = m_platform.fs.subFolders(parent);
  return folders && std::find(folders->begin(), folders->end(), path) != folders->end();
}

void frmMain::Command2_Click() {
  const std::string item = Text1.text();
  if (item.empty()) {
    m_oneFileResult = OneFileResult::NoItem;
    Timer1.setInterval(500);
    Label7.setCaption("O");
    return;
  }
  if (onRunStart) onRunStart("one-file");
  FileSystem& fs = m_platform.fs;
  const CodePage& cp = m_platform.env.codePage();
  // The first failing step abandons the rest and lists the item instead.
  // The item is the one the browser showed, on the selected drive: a path
  // typed into the field that names another drive (on Windows, its system
  // drive) is listed, never changed.
  auto fix = [&]() -> bool {
    if (!onSelectedDrive(item)) return false;
    if (!fs.setAttributes(item, static_cast<std::uint32_t>(AttributeMask()))) return false;
    if (Check5.ticked()) {
      const std::string ext = cp.upper(rightChars(fs.findFirst(item, lookup::Normal), 3));
      // Not the scan's list: no PIF here, and ".DB" before "TMP".
      for (const char* ending : {"LNK", ".DB", "TMP"})
        if (ext == ending && !fs.deleteFile(item)) return false;
    }
    return true;
  };
  if (fix()) {
    m_oneFileResult = OneFileResult::Fixed;
    Timer1.setInterval(500);
    Label7.setCaption("P");
    return;
  }

  m_oneFileResult = OneFileResult::NotFixed;
  Form3& renamed = form3();
  // The new-path column goes with the old one (see the scan start).
  renamed.List1.clear();
  renamed.List2.clear();
  (void)renamed.List1.setListIndex(findStringPrefix(renamed.List1.items(), render(item), cp));
  if (rightChars(item, kVolumeInformation.size()) != kVolumeInformation && renamed.List1.text() != item)
    renamed.List1.addItem(item);
  Label14.setCaption(std::to_string(renamed.List1.listCount()));
  showForm3();
}

}  // namespace drivemend::ui
