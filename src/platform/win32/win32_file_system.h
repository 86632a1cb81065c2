#pragma once
// FileSystem on the wide-character API of Windows: see win32_resolver.h for
// how paths reach entries without passing through a reparse point, and
// path_rules.h for what is decided before anything on disk is looked at.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/platform/lookup_cursor.h"
#include "win32_error.h"
#include "win32_held_folders.h"
#include "win32_resolver.h"

namespace drivemend::win32 {

class Win32FileSystem final : public FileSystem {
 public:
  explicit Win32FileSystem(const Resolver& resolver) : m_resolver(resolver), m_held(resolver) {}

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
  Status appendFile(const std::string& path, const std::string& bytes) override;
  Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) override;
  bool driveReady(char letter) override;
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
  Result<std::unique_ptr<FileAppender>> openAppender(const std::string& path) override;
  Result<LinkTarget> readLink(const std::string& path) override;
  Status makeLink(const std::string& path, const LinkTarget& link) override;
  void dropUnfinished(const std::string& path) override;
  void release() override { m_held.release(); }
  void beginTick() override { m_held.beginTick(); }
  void endTick() override { m_held.endTick(); }

 private:
  void collectMatches(const std::string& pattern, int filter);
  // A code-page path to its entry: from what the listing of the folder held
  // tells of it (known, looked up once by the operation), else walked from
  // the drive's root.
  Result<Located> locate(const std::string& path, const std::optional<HeldFolders::Known>& known);
  Result<Located> locate(const std::string& path) { return locate(path, m_held.known(path)); }
  // Renames within one drive to a free name; a folder is counted before
  // and after (see moveFolder).
  Status move(const Located& from, const std::string& destination);

  const Resolver& m_resolver;
  HeldFolders m_held;
  LookupCursor m_lookup;
};

// Sets the attribute bits (1, 2, 4, 32) and the times that are not 0 of
// the entry itself, never of what a link points to. listedAsLink: the
// entry was listed as a link, which the handle it is changed through must
// then be too (PathFileAccessError otherwise).
Status setBasicInfo(const std::wstring& path, std::uint32_t attributes, std::int64_t created, std::int64_t written,
                    std::int64_t accessed, bool listedAsLink);
// Whether the attributes pass a lookup filter (hidden, system, directory).
bool passesFilter(std::uint32_t attributes, int filter);
// The advisory lock of one of the program's files (the extended path),
// waiting while another program holds it; held while the handle lives.
// See lockFile.
Result<UniqueHandle> holdLock(const std::wstring& lockedPath);

}  // namespace drivemend::win32
