#include "drivemend/ui/file_list_box.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace drivemend::ui {

namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

}  // namespace

FileListBox::FileListBox(std::string name, FileSystem& fs) : Control(name), m_fs(fs), m_rows(name + ".rows") {
  // Whoever watches the file list sees what happens to its rows.
  m_rows.onClick = [this] {
    if (onClick) onClick();
  };
  (void)m_rows.observe([this](Change what) { changed(what); });
}

Status FileListBox::reload(const std::string& folder) {
  std::vector<std::string> items;
  if (!folder.empty()) {
    auto attributes = m_fs.getAttributes(folder);
    if (!attributes) return attributes.code();
    if (!(*attributes & attr::Directory)) return ErrorCode::PathNotFound;
    // Hidden and system files are shown, folders never; a name the code
    // page cannot show is listed as it shows it.
    for (std::string name = m_fs.findFirst(joinPath(folder, m_pattern), lookup::Files); !name.empty();
         name = m_fs.findNext())
      items.push_back(name);
    // The list shows its files in alphabetical order, whatever order the
    // folder keeps them in. Each name is lower-cased once, not at every
    // comparison: a root of thousands of shortcuts is listed more than once
    // by a scan.
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::string lower = items[i];
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      keyed.emplace_back(std::move(lower), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(items.size());
    for (const auto& [lower, index] : keyed) sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
  }
  m_path = folder;
  m_rows.setItems(std::move(items));
  return {};
}

Status FileListBox::setPath(const std::string& folder) {
  if (folder == m_path) return {};
  return reload(folder);
}

void FileListBox::setPattern(const std::string& pattern) {
  if (pattern == m_pattern) return;
  m_pattern = pattern;
  (void)reload(m_path);
}

void FileListBox::refresh() { (void)reload(m_path); }

DriveListBox::DriveListBox(std::string name, Volumes& volumes, FileSystem& fs)
    : Control(std::move(name)), m_volumes(volumes), m_fs(fs) {
  refresh();
}

std::string DriveListBox::drive() const {
  return (m_index >= 0 && m_index < listCount()) ? m_items[m_index] : std::string();
}

static char letterOf(const std::string& text) {
  return text.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

Status DriveListBox::setDrive(const std::string& text) {
  const char letter = letterOf(text);
  for (int i = 0; i < listCount(); ++i) {
    if (letterOf(m_items[i]) != letter) continue;
    if (!m_fs.driveReady(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))))
      return ErrorCode::DiskNotReady;
    if (i != m_index) {
      m_index = i;
      changed(Change::Index);
    }
    return {};
  }
  return ErrorCode::DiskNotReady;
}

void DriveListBox::refresh() {
  const char current = letterOf(drive());
  m_items = m_volumes.driveEntries();
  m_index = -1;
  for (int i = 0; i < listCount(); ++i)
    if (current && letterOf(m_items[i]) == current) m_index = i;
  if (m_index < 0) {
    // Like the process's current drive on the original platform: the first
    // drive that is ready, else the first listed.
    for (int i = 0; i < listCount() && m_index < 0; ++i)
      if (m_fs.driveReady(static_cast<char>(std::toupper(static_cast<unsigned char>(letterOf(m_items[i]))))))
        m_index = i;
    if (m_index < 0 && listCount() > 0) m_index = 0;
  }
  changed(Change::Items);
}

}  // namespace drivemend::ui
