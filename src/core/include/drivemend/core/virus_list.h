#pragma once
// The virus list: file names paired with sizes in kilobytes (as text), and
// the text file in the program's folder that keeps it between runs.
//
// The two columns are kept as two parallel lists because the editor shows
// them as two list controls; every operation here acts on both at once so
// that they can never drift apart.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/code_page.h"
#include "drivemend/platform/environment.h"
#include "drivemend/platform/file_system.h"
#include "drivemend/platform/result.h"

namespace drivemend {

class VirusList {
 public:
  // Entries are addressed by 16-bit signed indexes in the list controls.
  static constexpr int kMaxEntries = 32767;

  int size() const { return static_cast<int>(m_names.size()); }
  bool empty() const { return m_names.empty(); }

  // An index outside 0..size()-1 reads as the empty text.
  const std::string& name(int index) const;
  const std::string& sizeText(int index) const;

  // Room for this many entries without moving the ones held.
  void reserve(int entries);
  // False, and nothing added, when the list already holds kMaxEntries.
  bool append(std::string entryName, std::string entrySize);
  // Operations on an index outside the list change nothing.
  void removeAt(int index);
  void swap(int first, int second);
  void set(int index, std::string entryName, std::string entrySize);
  void clear();

  const std::vector<std::string>& names() const { return m_names; }
  const std::vector<std::string>& sizes() const { return m_sizes; }
  // Hands both columns over whole, leaving the list empty.
  void moveColumns(std::vector<std::string>& names, std::vector<std::string>& sizes) &&;

  friend bool operator==(const VirusList&, const VirusList&) = default;

 private:
  bool valid(int index) const { return index >= 0 && index < size(); }

  std::vector<std::string> m_names;
  std::vector<std::string> m_sizes;
};

// The list as the loader reads it from the file's bytes (8-bit text in the
// code page). Never fails: whatever the bytes, some list comes out, and a
// missing or empty file gives one entry with an empty name and size.
VirusList parseVirusList(std::string_view bytes, const CodePage& codePage);

// The file's bytes split where the list ends: a file of more entries than
// the list can hold goes on after them, and those bytes (unread, from the
// first pair of lines the list refused) are carried along unchanged after
// the list whenever it is saved, so no entry is ever dropped unseen.
struct VirusListFile {
  VirusList list;
  std::string unread;
};
VirusListFile parseVirusListFile(std::string_view bytes, const CodePage& codePage);

// The file's bytes for a list: two CR LF lines per entry, "File Name: "
// and "File Size: " followed by the texts in the code page.
std::string formatVirusList(const VirusList& list, const CodePage& codePage);

// programFolder + "\VS\VS.exe" (plain text despite the name).
std::string virusListPath(const Environment& env);

// The list file's bytes, read under the lock its saves take: on Windows a
// file that anyone holds open cannot be replaced, so a reader outside the
// lock would make another program's save fail. Where the lock cannot be
// had (no "VS" folder yet, a folder that cannot be written) the file is
// read all the same.
Result<std::string> readVirusListFile(FileSystem& fs, const Environment& env);
// The list file's bytes; "" for a file that cannot be read.
std::string readVirusListBytes(FileSystem& fs, const Environment& env);
// Reads the list file; a file that cannot be read loads as "" does.
VirusList LoadVirusList(FileSystem& fs, const Environment& env);

// How a save of the list file went: the step that failed and why, or none.
// Whatever failed, the file is as it was before, byte for byte.
struct ListFileOutcome {
  enum class Step { None, Lock, Read, Write };
  Step failed = Step::None;
  ErrorCode code = ErrorCode::InvalidArgument;
  explicit operator bool() const { return failed == Step::None; }
};

// Each save below is one read-modify-write of the file under its lock, so
// that programs saving at once all land (one waits for the other), and
// each replaces the file in one step, so that a full disk or a kill midway
// leaves the old file. The "VS" folder is made when the file is not there.
// A file that exists but cannot be read is never overwritten: its entries
// would be lost.

// The window's save on "X". loaded is what LoadVirusList gave at start-up,
// list the list now. The file as it is now keeps what others (the command
// line) changed in it meanwhile, and takes the window's own changes: an
// entry stands in the result as often as in the list, plus the copies
// others added, minus the ones they removed. The window's entries come
// first, in its order, then the ones others added. A file that is gone by
// then gets the window's list as it is.
ListFileOutcome SaveVirusList(FileSystem& fs, const Environment& env, const VirusList& loaded, const VirusList& list);

// An edit of the list as the file holds it now (the command line's): edit
// changes the list and returns true to save it, false to leave the file
// alone.
ListFileOutcome editVirusListFile(FileSystem& fs, const Environment& env, const std::function<bool(VirusList&)>& edit);

// Replaces the file's list by this one.
ListFileOutcome writeVirusListFile(FileSystem& fs, const Environment& env, const VirusList& list);

// Writes the list only when there is no list file yet; written says
// whether it did.
ListFileOutcome writeVirusListFileIfMissing(FileSystem& fs, const Environment& env, const VirusList& list,
                                            bool& written);

}  // namespace drivemend
