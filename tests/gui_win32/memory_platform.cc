#include "memory_platform.h"

#include <windows.h>

#include <algorithm>

#include "drivemend/gui_win32/text.h"

namespace drivemend::test {

using gui_win32::utf8;
using gui_win32::wide;

namespace {

bool validUtf8(std::string_view text) {
  return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

std::string toAnsi(std::string_view text, bool* lossy) {
  const std::wstring w = wide(text);
  if (w.empty()) return {};
  BOOL usedDefault = FALSE;
  const int length = static_cast<int>(w.size());
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), length, nullptr, 0, "?", &usedDefault);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), length, bytes.data(), size, "?", &usedDefault);
  if (lossy) *lossy = usedDefault != FALSE;
  return bytes;
}

// "*" and "?" as the directory lookup takes them, without regard to case.
bool matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return matches(pattern + 1, name) || (*name != '\0' && matches(pattern, name + 1));
  if (*name == '\0') return false;
  if (*pattern != '?' && std::toupper(static_cast<unsigned char>(*pattern)) != std::toupper(static_cast<unsigned char>(*name)))
    return false;
  return matches(pattern + 1, name + 1);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string AnsiCodePage::name() const { return "windows-" + std::to_string(GetACP()); }

bool AnsiCodePage::representable(std::string_view text) const {
  if (!validUtf8(text)) return false;
  bool lossy = false;
  (void)toAnsi(text, &lossy);
  return !lossy;
}

std::string AnsiCodePage::render(std::string_view text) const {
  if (!validUtf8(text)) return std::string(text.size(), '?');
  return decode(encode(text));
}

std::string AnsiCodePage::encode(std::string_view text) const { return toAnsi(text, nullptr); }

std::string AnsiCodePage::decode(std::string_view bytes) const {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, w.data(), size);
  return utf8(w);
}

std::string AnsiCodePage::upper(std::string_view text) const {
  std::wstring w = wide(text);
  if (!w.empty()) CharUpperBuffW(w.data(), static_cast<DWORD>(w.size()));
  return utf8(w);
}

MemoryPlatform::MemoryPlatform() {
  folder(kProgramFolder, 0);
  // The working directory, where plain names (the maintainer marker) live.
  m_entries["CWD"] = {"", attr::Directory, {}};
}

std::string MemoryPlatform::key(const std::string& path) {
  std::string k = path;
  std::replace(k.begin(), k.end(), '/', '\\');
  while (k.size() > 1 && k.back() == '\\' && !(k.size() == 3 && k[1] == ':')) k.pop_back();
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A single plain name is an entry of the working directory.
  if (k.find('\\') == std::string::npos && k.find(':') == std::string::npos) k = "CWD\\" + k;
  return k;
}

std::string MemoryPlatform::parentOf(const std::string& k) {
  const std::size_t slash = k.find_last_of('\\');
  if (slash == std::string::npos) return {};
  if (slash == 2 && k[1] == ':') return k.substr(0, 3);
  return k.substr(0, slash);
}

void MemoryPlatform::addDrive(char letter, int type, const std::string& label, bool ready) {
  const char upperLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  m_drives[upperLetter] = {type, label, ready};
  if (!ready) return;
  const std::string root = std::string(1, upperLetter) + ":\\";
  m_entries[key(root)] = {root, attr::Directory, {}};
}

void MemoryPlatform::folder(const std::string& path, std::uint32_t attributes) {
  m_entries[key(path)] = {path, attributes | attr::Directory, {}};
}

void MemoryPlatform::file(const std::string& path, const std::string& content, std::uint32_t attributes) {
  m_entries[key(path)] = {path, attributes & ~attr::Directory, content};
}

bool MemoryPlatform::exists(const std::string& path) const { return m_entries.count(key(path)) != 0; }

MemoryPlatform::Entry* MemoryPlatform::find(const std::string& path) {
  auto it = m_entries.find(key(path));
  return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<const MemoryPlatform::Entry*> MemoryPlatform::children(const std::string& folderKey) const {
  std::vector<const Entry*> out;
  for (const auto& [k, entry] : m_entries)
    if (k != folderKey && parentOf(k) == folderKey) out.push_back(&entry);
  return out;
}

std::string MemoryPlatform::findFirst(const std::string& pattern, int filter) {
  m_found.clear();
  m_next = 0;
  // A pattern ending in "\" lists that folder; "*.*" is every name, as on
  // Windows, dot or none.
  const bool wholeFolder = !pattern.empty() && (pattern.back() == '\\' || pattern.back() == '/');
  const std::string folderKey = wholeFolder ? key(pattern) : parentOf(key(pattern));
  std::string wanted = wholeFolder ? "*" : nameOf(pattern);
  if (wanted.empty() || wanted == "*.*") wanted = "*";
  auto folder = m_entries.find(folderKey);
  if (folder == m_entries.end() || !(folder->second.attributes & attr::Directory)) return {};
  for (const Entry* entry : children(folderKey)) {
    const std::uint32_t kept = entry->attributes & (attr::Hidden | attr::System | attr::Directory);
    if ((kept & static_cast<std::uint32_t>(filter)) != kept) continue;
    const std::string name = m_codePage.render(nameOf(entry->path));
    if (matches(wanted.c_str(), name.c_str())) m_found.push_back(name);
  }
  return findNext();
}

std::string MemoryPlatform::findNext() { return m_next < m_found.size() ? m_found[m_next++] : std::string(); }

Status MemoryPlatform::deleteFile(const std::string& path) {
  Entry* e = find(path);
  if (!e || (e->attributes & attr::Directory)) return ErrorCode::FileNotFound;
  if (e->attributes & attr::ReadOnly) return ErrorCode::PermissionDenied;
  m_entries.erase(key(path));
  return {};
}

Status MemoryPlatform::createFolder(const std::string& path) {
  if (find(path)) return ErrorCode::PathFileAccessError;
  if (!find(parentOf(key(path)))) return ErrorCode::PathNotFound;
  folder(path);
  return {};
}

Status MemoryPlatform::removeFolder(const std::string& path) {
  Entry* e = find(path);
  if (!e || !(e->attributes & attr::Directory)) return ErrorCode::PathNotFound;
  if (!children(key(path)).empty()) return ErrorCode::PathFileAccessError;
  m_entries.erase(key(path));
  return {};
}

Result<std::uint32_t> MemoryPlatform::getAttributes(const std::string& path) {
  if (Entry* e = find(path)) return e->attributes;
  return ErrorCode::FileNotFound;
}

Status MemoryPlatform::setAttributes(const std::string& path, std::uint32_t attributes) {
  Entry* e = find(path);
  if (!e) return ErrorCode::FileNotFound;
  e->attributes = (e->attributes & attr::Directory) | (attributes & ~attr::Directory);
  return {};
}

Result<std::int64_t> MemoryPlatform::fileLength(const std::string& path) {
  Entry* e = find(path);
  if (!e || (e->attributes & attr::Directory)) return ErrorCode::FileNotFound;
  return static_cast<std::int64_t>(e->content.size());
}

Result<std::string> MemoryPlatform::readFile(const std::string& path) {
  Entry* e = find(path);
  if (!e || (e->attributes & attr::Directory)) return ErrorCode::FileNotFound;
  return e->content;
}

Status MemoryPlatform::writeFile(const std::string& path, const std::string& bytes) {
  if (!find(parentOf(key(path)))) return ErrorCode::PathNotFound;
  Entry* e = find(path);
  file(path, bytes, e ? e->attributes : attr::Archive);
  return {};
}

Status MemoryPlatform::appendFile(const std::string& path, const std::string& bytes) {
  Entry* e = find(path);
  if (!e) return writeFile(path, bytes);
  e->content += bytes;
  return {};
}

Result<std::unique_ptr<FileLock>> MemoryPlatform::lockFile(const std::string&) {
  return std::unique_ptr<FileLock>(std::make_unique<FileLock>());
}

bool MemoryPlatform::driveReady(char letter) {
  auto it = m_drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return it != m_drives.end() && it->second.ready;
}

Result<std::vector<std::string>> MemoryPlatform::subFolders(const std::string& path) {
  const Entry* e = find(path);
  if (!e || !(e->attributes & attr::Directory)) return ErrorCode::PathNotFound;
  std::vector<std::string> out;
  std::string prefix = path;
  if (prefix.back() != '\\') prefix += '\\';
  for (const Entry* child : children(key(path)))
    if (child->attributes & attr::Directory) out.push_back(prefix + nameOf(child->path));
  std::sort(out.begin(), out.end());
  return out;
}

Status MemoryPlatform::moveFolder(const std::string& source, const std::string& destination) {
  const std::string from = key(source);
  if (!find(source)) return ErrorCode::PathNotFound;
  if (find(destination)) return ErrorCode::FileAlreadyExists;
  std::map<std::string, Entry> moved;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->first == from || it->first.rfind(from + "\\", 0) == 0) {
      Entry e = it->second;
      e.path = destination + e.path.substr(source.size());
      moved[key(e.path)] = e;
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
  m_entries.insert(moved.begin(), moved.end());
  return {};
}

std::vector<std::string> MemoryPlatform::driveEntries() {
  std::vector<std::string> out;
  for (const auto& [letter, drive] : m_drives) {
    std::string entry(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    entry += ":";
    if (drive.type == drive_type::Fixed && !drive.label.empty()) entry += " [" + drive.label + "]";
    out.push_back(entry);
  }
  return out;
}

int MemoryPlatform::driveType(const std::string& rootPath) {
  if (rootPath.size() != 3 || rootPath[1] != ':' || rootPath[2] != '\\') return drive_type::NoRootDir;
  auto it = m_drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(rootPath[0]))));
  return it == m_drives.end() ? drive_type::NoRootDir : it->second.type;
}

Result<DiskSpace> MemoryPlatform::diskSpace(const std::string& drive) {
  if (drive.empty() || !driveReady(drive[0])) return ErrorCode::DiskNotReady;
  return DiskSpace{std::uint64_t{3} << 30, std::uint64_t{8} << 30, std::uint64_t{3} << 30};
}

Status MemoryPlatform::start(const std::string& commandLine) {
  for (const char* verb : {"Explorer.exe ", "Explorer "}) {
    const std::string v = verb;
    if (commandLine.rfind(v, 0) == 0) {
      m_explored.push_back(commandLine.substr(v.size()));
      return {};
    }
  }
  return ErrorCode::InvalidArgument;
}

double MemoryPlatform::random() {
  m_seed = m_seed * 1103515245u + 12345u;
  return static_cast<double>((m_seed >> 8) & 0xFFFFFF) / static_cast<double>(0x1000000);
}

}  // namespace drivemend::test
