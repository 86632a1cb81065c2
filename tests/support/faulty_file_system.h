#pragma once
// A file system that passes every call to the real one, except the
// failures a test asks for: what a test running as root cannot provoke for
// real (a folder the user may not change, a move the file system refuses, a
// stick that fails mid-scan).

#include <functional>
#include <set>
#include <string>

#include "drivemend/platform/file_system.h"

namespace drivemend::test {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : m_inner(inner) {}

  // Paths (exactly as the program names them) whose attribute change or
  // move is refused, as for an entry the user may not change.
  std::set<std::string> refuseAttributes;
  std::set<std::string> refuseMoves;
  // Folders that lose their first file in the move, as some file systems
  // lose a folder's entries in a rename; the move then reports the loss.
  std::set<std::string> loseInMoves;
  // Paths whose deletion is refused, as for a file in use.
  std::set<std::string> refuseDeletes;
  // Called with the path of each operation on a drive (the pattern of a
  // lookup) before it runs: a test makes the drive go away at that point.
  std::function<void(const std::string& path)> beforeDriveOperation;
  // From the moment it is set, every drive answers as a stick that fails:
  // it is not ready, and each operation on it is an input/output error.
  bool drivesFail = false;
  // How many lengths were asked for.
  int lengthsAsked = 0;

  std::string findFirst(const std::string& pattern, int filter) override;
  std::string findNext() override;
  Status deleteFile(const std::string& path) override;
  Status createFolder(const std::string& path) override;
  Status removeFolder(const std::string& path) override;
  Result<std::uint32_t> getAttributes(const std::string& path) override;
  Status setAttributes(const std::string& path, std::uint32_t attributes) override;
  Result<std::int64_t> fileLength(const std::string& path) override;
  Result<std::string> readFile(const std::string& path) override;
  Status writeFile(const std::string& path, const std::string& bytes) override;
  Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) override { return m_inner.lockFile(path); }
  Status appendFile(const std::string& path, const std::string& bytes) override;
  bool driveReady(char letter) override;
  void release() override { m_inner.release(); }
  void beginTick() override { m_inner.beginTick(); }
  void listAhead(const std::string& folder) override { m_inner.listAhead(folder); }
  void endTick() override { m_inner.endTick(); }
  Result<std::vector<std::string>> subFolders(const std::string& folder) override;
  Status moveFolder(const std::string& source, const std::string& destination) override;
  Result<EntryInfo> entryInfo(const std::string& path) override;
  Status setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created, std::int64_t written,
                      std::int64_t accessed) override;
  Result<std::vector<NamedEntry>> listEntries(const std::string& folder) override;
  Result<std::unique_ptr<FileReader>> openFile(const std::string& path) override;
  Result<std::unique_ptr<FileWriter>> createFile(const std::string& path) override;
  Status makeFolder(const std::string& path) override;
  Status moveEntry(const std::string& source, const std::string& destination) override;

 private:
  // Runs the hook for a drive path; true when the drive now fails.
  bool failing(const std::string& path);

  FileSystem& m_inner;
  bool m_lookupFailed = false;
};

}  // namespace drivemend::test
