/*
 * Keeps each drive as a folder named by its letter below one temporary root, and builds the drive
 * table that maps the letters to these folders. Tests lay out content through the host's file
 * system, while attributes go through the platform first and straight to the host only when it
 * refuses. On Windows the letters are mapped one by one instead, and a filter over the system's
 * volumes hides all others. The checks look at the host side, apart from attributes(), which asks
 * the platform.
 */
#include "test_machine.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace drivemend::test {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<HostPlatform> makePlatform(const std::string& table, const fs::path& home) {
  PlatformOptions options;
#ifndef _WIN32
  options.driveTable = table;
#else
  (void)table;  // Windows has its own drives: see mapDrives
#endif
  options.home = home.string();
  options.codePage = "windows-1256";
  auto made = HostPlatform::create(options);
  if (!made) throw std::runtime_error("test platform: " + made.error);
  // A fixed clock and a fixed chance: new folder names are predictable.
  made.platform->setClock([] { return 5.5; });
  made.platform->setRandomSource([] { return 0.042; });
  return std::move(made.platform);
}

// Names the code page cannot show are out of the program's reach by design;
// the fixture writes their attributes where the platform keeps them.
void setAttributesDirectly(const fs::path& p, std::uint32_t attributes) {
#ifdef _WIN32
  // Keeps read-only, hidden, system and archive. When none of them is left, NORMAL stands in: 0x12
  // becomes 0x02, while 0x10 becomes NORMAL.
  if (!::SetFileAttributesW(p.c_str(), attributes & 0x27 ? attributes & 0x27 : FILE_ATTRIBUTE_NORMAL))
    throw std::runtime_error("cannot set attributes");
#else
  char text[16];
  const int n = std::snprintf(text, sizeof text, "0x%x", attributes);
  // The value is hexadecimal text stored with its closing NUL, so 0x22 is written as "0x22" in
  // five bytes.
  if (::lsetxattr(p.c_str(), "user.DOSATTRIB", text, static_cast<std::size_t>(n) + 1, 0) != 0)
    throw std::runtime_error("cannot set attributes of " + p.string());
#endif
}

// A relative UTF-8 path as the system's path: std::string alone would be
// read in the ANSI code page on Windows.
fs::path slashes(std::string relative) {
  for (char& c : relative)
    if (c == '\\') c = '/';
  return fs::path(std::u8string(relative.begin(), relative.end()));
}

}  // namespace

// Members are built in the order of their declaration, which table() relies on: it reads m_root
// and m_drives while m_host is being made. In reverse, the platform goes before the folders it
// works on.
TestMachine::TestMachine(std::vector<DriveSpec> drives)
    : m_drives(std::move(drives)),
      m_host(makePlatform(table(), m_home.path())),
#ifdef _WIN32
      m_volumes(std::make_unique<MachineVolumes>(m_host->platform().volumes, m_drives)),
#endif
      m_services{m_host->platform().fs, m_volumes ? *m_volumes : m_host->platform().volumes,
                 m_host->platform().shell, m_host->platform().env} {
  mapDrives();
}

#ifdef _WIN32
// Takes "e:\x" as well as "E:", but compares with the letters as the specs give them, so those
// must be upper case. A path without a drive letter is not ours.
bool MachineVolumes::ours(const std::string& path) const {
  if (path.size() < 2 || path[1] != ':') return false;
  const char letter = static_cast<char>(path[0] >= 'a' && path[0] <= 'z' ? path[0] - 'a' + 'A' : path[0]);
  for (const DriveSpec& d : m_drives)
    if (d.letter == letter) return true;
  return false;
}

std::vector<std::string> MachineVolumes::driveEntries() {
  std::vector<std::string> entries;
  for (const std::string& entry : m_system.driveEntries())
    if (ours(entry)) entries.push_back(entry);
  return entries;
}

int MachineVolumes::driveType(const std::string& rootPath) {
  return ours(rootPath) ? m_system.driveType(rootPath) : drive_type::NoRootDir;
}

Result<DiskSpace> MachineVolumes::diskSpace(const std::string& drive) {
  if (!ours(drive)) return ErrorCode::PathNotFound;
  return m_system.diskSpace(drive);
}

Result<VolumeIdentity> MachineVolumes::volumeIdentity(const std::string& drive) {
  if (!ours(drive)) return ErrorCode::PathNotFound;
  return m_system.volumeIdentity(drive);
}
#endif

void TestMachine::mapDrives() {
  // Folders of drives that were dropped stay below the root, so a drive that is plugged in again
  // still has its files.
  for (const DriveSpec& d : m_drives)
    if (d.ready) fs::create_directories(folder(d.letter));
#ifdef _WIN32
  // The old mappings go before new ones are made, so two objects never hold the same letter at
  // once.
  m_letters.clear();
  for (const DriveSpec& d : m_drives) {
    // A drive that is not ready keeps its type (a CD drive with no disc):
    // its folder is missing.
    const WineDrive::Type type = d.type == "fixed"   ? WineDrive::Type::Fixed
                                 : d.type == "cdrom" ? WineDrive::Type::CdRom
                                                     : WineDrive::Type::Removable;
    const std::string unix = WineDrive::unixPath(folder(d.letter).string());
    m_letters.push_back(std::make_unique<WineDrive>(d.letter, d.ready ? unix : unix + "-not-there", type));
  }
#endif
}

// Entries are joined with ";" and the label is left out when empty, as in
// "E=/r/E,removable;F=/r/F,cdrom,DISC" for a root of /r.
std::string TestMachine::table() const {
  std::string table;
  for (const DriveSpec& d : m_drives) {
    if (!table.empty()) table += ';';
    table += std::string(1, d.letter) + "=" + folder(d.letter).string() + "," + d.type;
    if (!d.label.empty()) table += "," + d.label;
  }
  return table;
}

void TestMachine::setDrives(std::vector<DriveSpec> drives) {
  // Replaced first, because mapDrives and table both read m_drives. The folders then exist before
  // the platform gets the new table.
  m_drives = std::move(drives);
  mapDrives();
#ifndef _WIN32
  const std::string error = m_host->setDriveTable(table());
  if (!error.empty()) throw std::runtime_error("test drive table: " + error);
#endif
}

fs::path TestMachine::folder(char letter) const { return m_root.path() / std::string(1, letter); }

std::string TestMachine::path(char letter, const std::string& relative) {
  std::string p = std::string(1, letter) + ":\\";
  for (char c : relative) p += (c == '/') ? '\\' : c;
  return p;
}

fs::path TestMachine::hostPath(char letter, const std::string& relative) const {
  return folder(letter) / slashes(relative);
}

void TestMachine::file(char letter, const std::string& relative, const std::string& content,
                       std::uint32_t attributes) {
  const fs::path p = hostPath(letter, relative);
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the content is written before the
  // attributes, which may make the file read-only.
  std::ofstream(p, std::ios::binary) << content;
  if (attributes != 0 && !fs().setAttributes(path(letter, relative), attributes)) setAttributesDirectly(p, attributes);
}

void TestMachine::folder(char letter, const std::string& relative, std::uint32_t attributes) {
  fs::create_directories(hostPath(letter, relative));
  // Attributes of zero set nothing and leave an existing folder's as they are. The directory bit
  // is added only on the direct way.
  if (attributes != 0 && !fs().setAttributes(path(letter, relative), attributes))
    setAttributesDirectly(hostPath(letter, relative), attributes | attr::Directory);
}

void TestMachine::link(char letter, const std::string& relative, const fs::path& target) {
  const fs::path p = hostPath(letter, relative);
  fs::create_directories(p.parent_path());
  fs::create_symlink(target, p);
}

bool TestMachine::exists(char letter, const std::string& relative) const {
  std::error_code ec;
  // Looks at the entry itself, so a link whose target is missing still exists. An error counts as
  // not there.
  return fs::exists(fs::symlink_status(hostPath(letter, relative), ec));
}

bool TestMachine::isFolder(char letter, const std::string& relative) const {
  std::error_code ec;
  // A link to a folder is not a folder here, since the link is not followed.
  return fs::is_directory(fs::symlink_status(hostPath(letter, relative), ec));
}

std::uint32_t TestMachine::attributes(char letter, const std::string& relative) {
  auto a = fs().getAttributes(path(letter, relative));
  if (!a) throw std::runtime_error("cannot read attributes of " + relative);
  return *a;
}

// A file that cannot be opened reads as an empty string, so a test that must tell it from an empty
// file has to ask exists() too.
std::string TestMachine::read(char letter, const std::string& relative) const {
  std::ifstream in(hostPath(letter, relative), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The working directory belongs to the whole process, so code on other threads sees the change
// too. The old one is saved before the switch.
WorkingDirectory::WorkingDirectory(const fs::path& dir) : m_previous(fs::current_path()) {
  fs::current_path(dir);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  // The error code overload keeps a vanished folder from throwing out of the destructor.
  fs::current_path(m_previous, ec);
}

}  // namespace drivemend::test
