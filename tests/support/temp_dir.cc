#include "temp_dir.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace drivemend::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp: a name of the process, a count and the clock, made only
  // when free.
  static std::atomic<unsigned> count{0};
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() /
                               ("drivemend-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                std::to_string(count++) + "-" + std::to_string(::GetTickCount64()));
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
#else
  std::string pattern = (fs::temp_directory_path() / "drivemend-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
#endif
}

TempDir::~TempDir() {
  // Tests leave read-only files and folders behind on purpose; give every
  // entry write permission back before removal (links are not followed).
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
#ifdef _WIN32
    // Read-only, hidden and system entries refuse removal on Windows.
    ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    if (!it->is_symlink()) ::chmod(it->path().c_str(), 0755);
#endif
  }
  fs::remove_all(m_path, ec);
}

fs::path TempDir::write(const std::string& relative, const std::string& content) const {
  fs::path p = m_path / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
  return p;
}

fs::path TempDir::mkdir(const std::string& relative) const {
  fs::path p = m_path / relative;
  fs::create_directories(p);
  return p;
}

}  // namespace drivemend::test
