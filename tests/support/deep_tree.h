#pragma once
// Folder chains thousands of levels deep, as the malware leaves them in
// TEMP. They are built and taken down through descriptors: the host path
// of their bottom is far longer than one path may be.

#include <filesystem>
#include <string>

namespace drivemend::test {

// An open folder that closes itself.
class HeldFolder {
 public:
  explicit HeldFolder(int fd = -1) : m_fd(fd) {}
  ~HeldFolder();
  HeldFolder(HeldFolder&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  int fd() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  // The folder's host path through /proc (to mount on, for one).
  std::string procPath() const { return "/proc/self/fd/" + std::to_string(m_fd); }

 private:
  int m_fd;
};

// top below folder, then depth levels of name below it, with a file
// "f.tmp" in each level when withFiles; the bottom folder stays open.
HeldFolder buildChain(const std::filesystem::path& folder, const std::string& top, const std::string& name,
                      int depth, bool withFiles = true);

// The Windows path of the chain's bottom: base, then name depth times.
std::string chainPath(const std::string& base, const std::string& name, int depth);

// Removes what is left of a chain when it goes (after a failed test), the
// files of each level and the names given.
class ChainCleanup {
 public:
  ChainCleanup(std::filesystem::path folder, std::string top, std::string name)
      : m_folder(std::move(folder)), m_top(std::move(top)), m_name(std::move(name)) {}
  ~ChainCleanup();

 private:
  std::filesystem::path m_folder;
  std::string m_top;
  std::string m_name;
};

}  // namespace drivemend::test
