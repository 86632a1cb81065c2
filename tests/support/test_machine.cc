#include "test_machine.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/xattr.h>
#include <unistd.h>

namespace drivemend::test {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<HostPlatform> makePlatform(const std::string& table, const fs::path& home) {
  PlatformOptions options;
  options.driveTable = table;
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
  char text[16];
  const int n = std::snprintf(text, sizeof text, "0x%x", attributes);
  if (::lsetxattr(p.c_str(), "user.DOSATTRIB", text, static_cast<std::size_t>(n) + 1, 0) != 0)
    throw std::runtime_error("cannot set attributes of " + p.string());
}

std::string slashes(std::string relative) {
  for (char& c : relative)
    if (c == '\\') c = '/';
  return relative;
}

}  // namespace

TestMachine::TestMachine(std::vector<DriveSpec> drives)
    : m_drives(std::move(drives)),
      m_host(makePlatform(table(), m_home.path())),
      m_services(m_host->platform()) {
  for (const DriveSpec& d : m_drives)
    if (d.ready) fs::create_directories(folder(d.letter));
}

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
  m_drives = std::move(drives);
  for (const DriveSpec& d : m_drives)
    if (d.ready) fs::create_directories(folder(d.letter));
  const std::string error = m_host->setDriveTable(table());
  if (!error.empty()) throw std::runtime_error("test drive table: " + error);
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
  std::ofstream(p, std::ios::binary) << content;
  if (attributes != 0 && !fs().setAttributes(path(letter, relative), attributes)) setAttributesDirectly(p, attributes);
}

void TestMachine::folder(char letter, const std::string& relative, std::uint32_t attributes) {
  fs::create_directories(hostPath(letter, relative));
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
  return fs::exists(fs::symlink_status(hostPath(letter, relative), ec));
}

bool TestMachine::isFolder(char letter, const std::string& relative) const {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(hostPath(letter, relative), ec));
}

std::uint32_t TestMachine::attributes(char letter, const std::string& relative) {
  auto a = fs().getAttributes(path(letter, relative));
  if (!a) throw std::runtime_error("cannot read attributes of " + relative);
  return *a;
}

std::string TestMachine::read(char letter, const std::string& relative) const {
  std::ifstream in(hostPath(letter, relative), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

WorkingDirectory::WorkingDirectory(const fs::path& dir) : m_previous(fs::current_path()) {
  fs::current_path(dir);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  fs::current_path(m_previous, ec);
}

}  // namespace drivemend::test
