#pragma once
// FileSystem over host folders: see path_resolver.h for how paths reach
// entries, folder_listing.h for how folders are read, folder_cache.h for
// what is held of them between operations, and dos_attributes.h for where
// attributes live.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dos_attributes.h"
#include "drive_map.h"
#include "drivemend/platform/file_system.h"
#include "drivemend/platform/lookup_cursor.h"
#include "drivemend/platform/path_text.h"
#include "folder_cache.h"
#include "path_resolver.h"

namespace drivemend::posix {

class PosixFileSystem final : public FileSystem {
 public:
  // cache: the folders the resolver holds, told here of every change the
  // program makes on a drive.
  PosixFileSystem(const PathResolver& resolver, FolderCache& cache, const DriveMap& drives, const CaseMapper& cases);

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
  ~PosixFileSystem() override;
  // What was read ahead for a tick answers in that tick only.
  void beginTick() override {
    m_attributes.stopAhead();
    m_cache.beginTick();
  }
  void endTick() override {
    m_attributes.stopAhead();
    m_cache.endTick();
  }
  void listAhead(const std::string& folder) override;
  // Whether listings and attributes are read ahead on every file system,
  // not only through FUSE (for the tests, whose drives are local folders).
  void readAheadEverywhere(bool everywhere) { m_aheadEverywhere = everywhere; }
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

 private:
  // A new entry's location, refused when its name is taken in any spelling
  // or cannot be made on a drive.
  Result<Location> freeLocation(const std::string& path);
  Result<EntryInfo> infoOf(const Location& entry);
  // A regular file open for reading, with its length as the look that
  // found it saw it; never a folder, a link or an entry of another mount.
  struct OpenedFile {
    UniqueFd fd;
    std::uint64_t size = 0;
  };
  Result<OpenedFile> openToRead(const std::string& path);
  // The names the latest findFirst matched, shown through the code page.
  void collectMatches(const std::string& pattern, int filter);
  // Whether the entry of a listed folder is there and its attributes pass
  // the filter.
  bool passes(int dirFd, const std::string& name, const MountTag& mount, int filter);
  Result<std::uint32_t> attributesOf(const Location& entry);
  // An operation on a file its folder's listing told of failed as if the
  // file were not (or no longer) a file there: true when that is so, and
  // then everything is looked at again, for the caller to try once more on
  // what a look tells.
  bool listingWasWrong(const Location& entry, const Status& failed);
  // attempt(need, wrong) with what the tick's listing tells taken as it
  // stands (Need::Kind), and once more after a first look (Need::Status)
  // when it sets wrong (see listingWasWrong).
  template <typename Attempt>
  static auto listingFirst(const Attempt& attempt) {
    bool wrong = false;
    auto done = attempt(Need::Kind, wrong);
    if (!wrong) return done;
    return attempt(Need::Status, wrong);
  }
  Status setAttributesAs(const std::string& path, std::uint32_t attributes, Need need, bool& wrong);
  Status store(const std::string& path, const std::string& bytes, bool append);
  // writeFile: a new file beside the old one, renamed over it.
  Status replace(const std::string& path, const std::string& bytes);
  // The mode a new file or folder is made with: the program's own ones can
  // be changed by the user alone (the program refuses to trust them
  // otherwise, see chooseProgramFolder); a drive's as the user's umask says.
  static mode_t newFileMode(const Location& entry) { return entry.drive ? 0666 : 0644; }
  static mode_t newFolderMode(const Location& entry) { return entry.drive ? 0777 : 0755; }

  const PathResolver& m_resolver;
  FolderCache& m_cache;
  const DriveMap& m_drives;
  const CaseMapper& m_cases;
  DosAttributes m_attributes;
  LookupCursor m_lookup;
  // The latest lookup of one name on a drive within a tick, and what it
  // found ("" for nothing).
  struct OneNameAnswer {
    std::string pattern;
    int filter = 0;
    std::uint64_t tick = 0;
    std::uint64_t changes = 0;
    std::string shown;
  };
  std::optional<OneNameAnswer> m_lastOneName;
  // Whether what comes next is read ahead on the file system of where.
  bool readsAhead(const Location& where);
  bool m_aheadEverywhere = false;
  // Which mounts (by their unique id) are served through FUSE.
  std::unordered_map<std::uint64_t, bool> m_throughFuse;
  // By drive letter, what readsAhead last said of it: 1 yes, -1 no, 0 not
  // asked yet.
  std::array<signed char, 26> m_aheadOnDrive{};
};

// Every byte to the descriptor, through interruptions and short writes.
Status writeAll(int fd, std::string_view bytes);
// A name beside `name` no other writer picks at the same moment: the
// process, a count and the clock (O_EXCL settles whatever this leaves open).
std::string temporaryName(const std::string& name, unsigned attempt);
// Whether `entry` is a name temporaryName gives for `name`.
bool isTemporaryName(const std::string& entry, const std::string& name);

}  // namespace drivemend::posix
