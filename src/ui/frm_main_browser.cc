// The folder list, the file list, the path field, the size label and the
// scan report.

#include "drivemend/core/number_text.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

namespace {

std::string joinFolder(const std::string& folder, const std::string& name) {
  // The drive root already ends in its backslash.
  return folder.size() == 3 ? folder + name : folder + "\\" + name;
}

}  // namespace

// The folder whose files the file list is about: the selected folder-list
// entry, or, right after a drive selection has emptied the folder list's
// selection, the folder the file list was just pointed at (the drive root).
// Without that second case the first file of a freshly selected drive
// would get a path with no drive at all.
std::string frmMain::selectedFolder() const {
  return List1.listIndex() >= 0 ? List1.text() : File1.path();
}

std::string frmMain::reportPath() const { return m_platform.env.programFolder() + "\\File.txt"; }

void frmMain::noteReport(Status status) {
  if (m_reportStatus && !status) m_reportStatus = status;
}

// A known path, not a pattern. A "?" in a name the file list shows stands
// for a character the code page cannot show (and a "*" is never part of a
// name): such a file cannot be seen through the code page, whatever other
// file the wildcard would match in its place.
bool frmMain::fileShown(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find_first_of("?*") != std::string::npos) return false;
  return !m_platform.fs.findFirst(path, lookup::Normal).empty();
}

void frmMain::List1_Click() {
  // The first failing step ends the handler; the fallback shows no files.
  File1.setPattern("*.*");
  Text1.setText("");
  Text1.setText(List1.text());
  if (const Status s = File1.setPath(List1.text()); !s) {
    (void)File1.setPath("");
    File1.setPattern("0000000");
    return;
  }
  if (File1.listCount() >= 1) (void)File1.setListIndex(0);
}

void frmMain::List1_DblClick() { (void)m_platform.shell.start("Explorer " + List1.text()); }

void frmMain::showFileLength() {
  // A length that cannot be read (a vanished file, a name the code page
  // cannot reach) leaves the label as it was; dividing the previous size
  // again would show nonsense, and the editor would store it.
  while (!m_lengthsToShow.empty()) {
    const std::string path = std::move(m_lengthsToShow.back());
    m_lengthsToShow.pop_back();
    if (auto length = m_platform.fs.fileLength(path)) {
      Bite1.setCaption(std::to_string(*length));
      Bite1.setCaption(kilobyteText(Bite1.caption(), m_platform.env.decimalSeparator()));
      m_lengthsToShow.clear();
    }
  }
}

// Each step runs whatever became of the one before it. The order of the
// size, name and path writes is what the item rules rely on: they read the
// size label and the name box when the path is written.
void frmMain::File1_Click() {
  const std::string folder = selectedFolder();
  (void)File1.setPath(folder);
  if (File1.listIndex() == -1) return;
  const std::string name = File1.fileName();
  const std::string path = joinFolder(folder, name);
  m_lengthsToShow.push_back(path);
  if (!m_lengthsDeferred) showFileLength();
  Text3.setText("");
  Text1.setText("");
  Text3.setText(name);
  Text1.setText(path);

  if (fileShown(path)) {
    if (ReportCountdown < 1) return;
    showFileLength();
    const std::string record = "File Name: " + name + "\r\n" + "File Size: " + Bite1.caption() + "\r\n";
    noteReport(m_platform.fs.appendFile(reportPath(), m_platform.env.codePage().encode(record)));
  }
  ReportCountdown -= 1;
}

}  // namespace drivemend::ui
