#pragma once
// The file list: the files of one folder that match a name filter, hidden
// and system files included, as the code page shows their names.

#include "drivemend/platform/file_system.h"
#include "drivemend/platform/volumes.h"
#include "drivemend/ui/list_box.h"

namespace drivemend::ui {

class FileListBox : public Control {
 public:
  FileListBox(std::string name, FileSystem& fs);

  const std::string& path() const { return m_path; }
  // Points the list at a folder. The folder it already shows keeps its
  // entries and current index. A folder that cannot be read is an error
  // that leaves the list as it was; the empty text shows no files.
  Status setPath(const std::string& folder);

  const std::string& pattern() const { return m_pattern; }
  // A new filter re-reads the folder.
  void setPattern(const std::string& pattern);

  // Re-reads the folder; no file is selected afterwards (no Click).
  void refresh();

  // The entries and the current index behave as a list's do.
  int listCount() const { return m_rows.listCount(); }
  const std::vector<std::string>& items() const { return m_rows.items(); }
  int listIndex() const { return m_rows.listIndex(); }
  // The selected name, empty when none.
  std::string fileName() const { return m_rows.text(); }
  Status setListIndex(int index) { return m_rows.setListIndex(index); }
  Status userClick(int index) { return m_rows.userClick(index); }

  Event onClick;
  Event onDblClick;

 private:
  Status reload(const std::string& folder);

  FileSystem& m_fs;
  std::string m_path;
  std::string m_pattern = "*.*";
  ListBox m_rows;
};

// The machine's drives as the drive list shows them; it has a current drive
// and refuses to make a drive current that is not ready.
class DriveListBox : public Control {
 public:
  DriveListBox(std::string name, Volumes& volumes, FileSystem& fs);

  const std::vector<std::string>& items() const { return m_items; }
  int listCount() const { return static_cast<int>(m_items.size()); }
  int listIndex() const { return m_index; }
  // The current drive's entry ("e:", "c: [DATA]"), empty when none.
  std::string drive() const;
  // Makes the drive whose letter the text starts with current. An unknown
  // drive or one that is not ready is an error; the current drive stays.
  Status setDrive(const std::string& text);
  // Re-reads the machine's drives; the current drive stays current while it
  // is listed.
  void refresh();

 private:
  Volumes& m_volumes;
  FileSystem& m_fs;
  std::vector<std::string> m_items;
  int m_index = -1;
};

}  // namespace drivemend::ui
