#pragma once
// File operations on Windows-style paths ("E:\Photos\a.jpg").
//
// Two families, as on the original platform:
//  - the code-page operations, which see names through the system code page:
//    a path with a character the code page cannot represent never reaches a
//    file (the operation fails, a lookup finds nothing), and listed names
//    carry "?" for each such character;
//  - the Unicode operations of the file-system object, which take and give
//    full Unicode paths.
//
// Besides the drives ("E:\..."), two kinds of path are taken:
//  - paths starting with the program folder exactly as Environment gives
//    it ("/..." on POSIX, "\\?\..." on Windows) name the program's own
//    files: the folder and what lies below it, with "\" or "/" between the
//    names. Anything else on the host, and any "." or ".." name below the
//    folder, is refused;
//  - a single plain name (no "\" or "/", not "." or "..") names that entry
//    of the working directory, exactly as spelled: the maintainer marker.
//    A relative path of more than one name is refused (BadFileName).
// No operation follows a symbolic link: a link is an entry of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/result.h"

namespace drivemend {

// File attribute bits.
namespace attr {
inline constexpr std::uint32_t ReadOnly = 1;
inline constexpr std::uint32_t Hidden = 2;
inline constexpr std::uint32_t System = 4;
inline constexpr std::uint32_t Directory = 16;
inline constexpr std::uint32_t Archive = 32;
}  // namespace attr

// Attribute filters of the directory lookup. An entry matches when each of
// its hidden (2), system (4) and directory (16) bits is also in the filter;
// read-only and archive never keep an entry out.
namespace lookup {
// Entries that are neither hidden, system nor folders (read-only and archive
// entries match).
inline constexpr int Normal = 0;
// Hidden, system and folders as well, "." and ".." included (a drive's root
// has neither, as on the original platform).
inline constexpr int All = 22;
// Files of every kind, hidden and system ones included, never folders: what
// a file list box shows, without asking for each name's attributes (which
// fail for a name the code page cannot show).
inline constexpr int Files = 6;
}  // namespace lookup

// An advisory lock on one of the program's own files, held for as long as
// this object lives (see FileSystem::lockFile).
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// What an entry is, besides its name: enough to put it back as it was.
// Times are Windows' own: 100-nanosecond ticks since 1601-01-01 UTC.
struct EntryInfo {
  enum class Kind { File, Folder, Link };
  Kind kind = Kind::File;
  std::uint32_t attributes = 0;
  std::int64_t size = 0;  // of a file; 0 for the others
  std::int64_t created = 0;
  std::int64_t written = 0;
  std::int64_t accessed = 0;
};

// One entry of a folder listed whole (see FileSystem::listEntries).
struct NamedEntry {
  std::string name;
  EntryInfo info;
};

// A file opened for reading, from its start.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Up to size bytes into buffer; 0 at the end of the file.
  virtual Result<std::size_t> read(char* buffer, std::size_t size) = 0;
  // Moves the reading place on by that many bytes (FileNotFound when the
  // file ends first). The backends seek; this default reads past them.
  virtual Status skip(std::uint64_t bytes);
};

// One of the program's own files held open for appending (a journal). Each
// append is one write to the system: once it returns, a program killed at
// any moment has lost none of it.
class FileAppender {
 public:
  virtual ~FileAppender() = default;
  virtual Status append(std::string_view bytes) = 0;
  // What was appended reaches the disk itself (fsync, FlushFileBuffers).
  virtual Status sync() = 0;
};

// What a link on a drive points to, as the link itself holds it: enough to
// make the same link again, never a path that is followed.
struct LinkTarget {
  enum class Kind { Symbolic, SymbolicFolder, Junction };
  Kind kind = Kind::Symbolic;
  std::string target;  // UTF-8, as stored in the link
};

// A file being made (see FileSystem::createFile). Nothing shows under its
// name until commit succeeds; dropped before that, it leaves no trace.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual Status write(std::string_view bytes) = 0;
  // The bytes reach the disk and the file takes its name, which must still
  // be free (FileAlreadyExists otherwise: nothing is ever replaced).
  virtual Status commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // ---- code-page operations ----

  // Starts the program's single enumeration: the name of the first entry
  // matching the pattern ("*" and "?" are wildcards in its last component;
  // a pattern ending in "\" lists that folder) under the filter, "" when
  // none matches or the path cannot be reached. Starting a lookup ends the
  // one in progress.
  virtual std::string findFirst(const std::string& pattern, int filter) = 0;
  // The next match of the latest findFirst, "" at the end.
  virtual std::string findNext() = 0;

  // Deletes a file (never a folder). A read-only file is refused.
  virtual Status deleteFile(const std::string& path) = 0;
  virtual Status createFolder(const std::string& path) = 0;
  // Removes an empty folder.
  virtual Status removeFolder(const std::string& path) = 0;
  virtual Result<std::uint32_t> getAttributes(const std::string& path) = 0;
  // Replaces the attribute bits (1, 2, 4, 32; 16 is ignored).
  virtual Status setAttributes(const std::string& path, std::uint32_t attributes) = 0;
  // Byte length of a file.
  virtual Result<std::int64_t> fileLength(const std::string& path) = 0;

  // Whole-file access for the program's own text files (list file, report).
  virtual Result<std::string> readFile(const std::string& path) = 0;
  // Replaces the file whole, or creates it. The bytes go to a new file in
  // the same folder, which reaches the disk and then takes the old file's
  // place in one step (the folder's entry reaches the disk too). Whatever
  // fails, a full disk or a program killed midway, the file is then either
  // the old one, byte for byte, or the new one; never a part of either.
  virtual Status writeFile(const std::string& path, const std::string& bytes) = 0;
  virtual Status appendFile(const std::string& path, const std::string& bytes) = 0;
  // Takes the advisory lock of one of the program's own files (a path below
  // the program folder, which need not exist yet; its folder must), waiting
  // while another program holds it. The programs that edit a file take it
  // around each read-modify-write, so that no edit overwrites another; a
  // writeFile of that file while it is held keeps it in force. It leaves no
  // trace once let go of (the POSIX backend keeps it on a file of its own
  // beside the locked one, there only while it is held).
  virtual Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) = 0;

  // Lets go of whatever the file system keeps open between operations to
  // answer them quickly (folders of a drive), so that an idle program never
  // keeps a drive busy. The window's drive poll calls it every second.
  virtual void release() {}

  // A scan's tick asks question after question about the folder it works
  // in. Between beginTick and endTick a folder held open is checked once to
  // be the folder it was, and what its listing told (each entry's name and
  // kind) answers for its entries, instead of each question looking again:
  // a change by another program in the meantime shows at the next tick (or
  // at once, where an operation fails on it). The program's own changes
  // show at once either way. Ticks do not nest.
  virtual void beginTick() {}
  virtual void endTick() {}
  // The folder will be listed soon (a scan's next folder): where each
  // request is a round trip to another process, its listing may be read
  // meanwhile on another thread. What was read then answers only while the
  // folder still stands as it did (the same folder, nothing in it added,
  // removed or renamed since), and no longer than any listing is trusted.
  virtual void listAhead(const std::string& folder) { (void)folder; }

  // ---- Unicode operations of the file-system object ----

  // True when the drive of that letter exists and its folder can be opened.
  virtual bool driveReady(char letter) = 0;
  // Full paths of the folders directly under a folder, hidden and system
  // ones included, in name order. A folder whose name no path can hold (not
  // UTF-8, or with a "\") is left out.
  virtual Result<std::vector<std::string>> subFolders(const std::string& folder) = 0;
  // Renames a folder (source and destination are full paths). DeviceIoError
  // once the folder has moved means it holds fewer entries at its new name
  // than it held before (a file system that loses them in a rename).
  virtual Status moveFolder(const std::string& source, const std::string& destination) = 0;

  // ---- Unicode entry operations: keeping and putting back ----
  // What the journal, the quarantine and undo need. Paths are full Unicode
  // paths of a drive or of the program's own files; a link is met as a link
  // (its own entry, never what it points to), and nothing is ever replaced.

  // The entry's kind, attributes, size and times.
  virtual Result<EntryInfo> entryInfo(const std::string& path) = 0;
  // Sets the attribute bits (1, 2, 4, 32) and the times that are not 0.
  virtual Status setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created,
                              std::int64_t written, std::int64_t accessed) = 0;
  // Every entry of a folder, hidden ones and links included, in name order;
  // names no path can hold are left out as in subFolders.
  virtual Result<std::vector<NamedEntry>> listEntries(const std::string& folder) = 0;
  // A file for reading (never a folder, never through a link).
  virtual Result<std::unique_ptr<FileReader>> openFile(const std::string& path) = 0;
  // A new file at a free name (FileAlreadyExists when the name is taken).
  virtual Result<std::unique_ptr<FileWriter>> createFile(const std::string& path) = 0;
  // A new empty folder at a free name.
  virtual Status makeFolder(const std::string& path) = 0;
  // Renames a file, a link or a folder within its drive to a free name (a
  // folder as moveFolder does, with its count of entries).
  virtual Status moveEntry(const std::string& source, const std::string& destination) = 0;

  // One of the program's own files, made when missing, held for appending.
  // The default appends through appendFile each time.
  virtual Result<std::unique_ptr<FileAppender>> openAppender(const std::string& path);
  // The target of a link of a drive (PathFileAccessError for any other
  // entry); a backend without links has none to tell.
  virtual Result<LinkTarget> readLink(const std::string& path);
  // A new link at a free name, pointing where the link it stands for did.
  // Nothing is followed or checked at the target: the link is made as it
  // was. PermissionDenied where the account may not make links.
  virtual Status makeLink(const std::string& path, const LinkTarget& link);
  // Takes away what a createFile of path left behind when its program was
  // killed before commit (the new file under its temporary name); nothing
  // else. For a program that takes up such work again.
  virtual void dropUnfinished(const std::string& path) { (void)path; }
};

// One tick of a scan (see FileSystem::beginTick), ended however the scope
// is left.
class TickScope {
 public:
  explicit TickScope(FileSystem& fs) : m_fs(fs) { m_fs.beginTick(); }
  ~TickScope() { m_fs.endTick(); }
  TickScope(const TickScope&) = delete;
  TickScope& operator=(const TickScope&) = delete;

 private:
  FileSystem& m_fs;
};

}  // namespace drivemend
