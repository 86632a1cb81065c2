#pragma once
// A temporary host folder that disappears with the test.

#include <filesystem>
#include <string>

namespace drivemend::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string str() const { return m_path.string(); }
  // Creates the file (and its parent folders) with the given content.
  std::filesystem::path write(const std::string& relative, const std::string& content = "") const;
  std::filesystem::path mkdir(const std::string& relative) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace drivemend::test
