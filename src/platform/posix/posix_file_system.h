#pragma once
// FileSystem over host folders: see path_resolver.h for how paths reach
// entries and dos_attributes.h for where attributes live.

#include <cstddef>
#include <string>
#include <vector>

#include "dos_attributes.h"
#include "drive_map.h"
#include "drivemend/platform/file_system.h"
#include "path_resolver.h"

namespace drivemend::posix {

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem(const PathResolver& resolver, const DriveMap& drives, const CaseMapper& cases);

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
  void release() override;
  Result<std::vector<std::string>> subFolders(const std::string& folder) override;
  Status moveFolder(const std::string& source, const std::string& destination) override;

 private:
  // The names the latest findFirst matched, shown through the code page.
  void collectMatches(const std::string& pattern, int filter);
  // Whether the entry of a listed folder is there and its attributes pass
  // the filter.
  bool passes(int dirFd, const std::string& name, const MountTag& mount, int filter);
  // The same for an entry already located (its status and mount known).
  bool passesAt(const Location& entry, int filter);
  Result<std::uint32_t> attributesOf(const Location& entry);
  Status store(const std::string& path, const std::string& bytes, bool append);
  // writeFile: a new file beside the old one, renamed over it.
  Status replace(const std::string& path, const std::string& bytes);
  // A name a new entry of a drive may take, as the drive's own file system
  // on the other platform would allow it.
  static bool creatableName(const std::string& name);
  // The mode a new file or folder is made with: the program's own ones can
  // be changed by the user alone (the program refuses to trust them
  // otherwise, see chooseProgramFolder); a drive's as the user's umask says.
  static mode_t newFileMode(const Location& entry) { return entry.drive ? 0666 : 0644; }
  static mode_t newFolderMode(const Location& entry) { return entry.drive ? 0777 : 0755; }

  const PathResolver& m_resolver;
  const DriveMap& m_drives;
  const CaseMapper& m_cases;
  DosAttributes m_attributes;
  std::vector<std::string> m_matches;
  std::size_t m_next = 0;
};

}  // namespace drivemend::posix
