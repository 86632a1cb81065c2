#pragma once
// A file system that tells what it changes on the drives: every change
// reaches a sink with what the entry was before, first as an intent before
// the drive sees it (a journal writes it down then), then as done or
// failed, in the order made.
// The same decorator stands over the real drive in a repair and over the
// preview's layer in a dry run, so both tell their changes alike.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drivemend/platform/forwarding_file_system.h"
#include "drivemend/safety/change.h"

namespace drivemend::safety {

class ChangeSink {
 public:
  virtual ~ChangeSink() = default;
  // Before a file is deleted: a chance to keep its content (reading it
  // through fs), noted in the change (kept, pack, offset or note).
  virtual void keep(FileSystem& fs, Change& change) {
    (void)fs;
    (void)change;
  }
  // Before the change reaches the drive. Anything the sink must keep of it
  // has to be kept by the time this returns.
  virtual void intend(const Change& change) { (void)change; }
  // The change was made.
  virtual void record(const Change& change) = 0;
  // The change intended last was not made.
  virtual void failed(const Change& change) { (void)change; }
  // False for a sink that drops every change (a run without a journal):
  // nothing is then read for the changes' sake, only the shortcuts.
  virtual bool recording() const { return true; }
};

struct DeletedShortcut {
  std::string path;
  ShortcutNote note;
};

class JournalingFileSystem final : public ForwardingFileSystem {
 public:
  JournalingFileSystem(FileSystem& inner, ChangeSink& sink) : ForwardingFileSystem(inner), m_sink(sink) {}
  // Also reads every shortcut (".lnk") before deleting it, ANSI text
  // through the code page: its note goes into the change and into
  // deletedShortcuts().
  JournalingFileSystem(FileSystem& inner, ChangeSink& sink, const CodePage& codePage)
      : ForwardingFileSystem(inner), m_sink(sink), m_codePage(&codePage) {}

  // The shortcuts deleted through this file system, in the order deleted.
  const std::vector<DeletedShortcut>& deletedShortcuts() const { return m_shortcuts; }

  Status deleteFile(const std::string& path) override;
  Status createFolder(const std::string& path) override;
  Status removeFolder(const std::string& path) override;
  Status setAttributes(const std::string& path, std::uint32_t attributes) override;
  Status moveFolder(const std::string& source, const std::string& destination) override;
  Status setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created, std::int64_t written,
                      std::int64_t accessed) override;
  Status makeFolder(const std::string& path) override;
  Status moveEntry(const std::string& source, const std::string& destination) override;

 private:
  // What the entry is now, as the run sees it (attributes through the code
  // page's door, the rest through the Unicode one).
  EntryInfo before(const std::string& path, bool* found = nullptr);
  // A folder's times change with every entry taken out of it: they are
  // noted before the first change inside it, so that a folder removed
  // after its contents comes back with the times it had.
  void noteFolderOf(const std::string& path);
  // Tells the sink ahead, makes the change, tells how it went.
  Status made(const Change& change, const std::function<Status()>& make);
  // The same for a rename of source.
  Status moved(const std::string& source, const std::string& destination, const std::function<Status()>& move);
  // A link's target, or its note when it cannot be read.
  void noteLink(Change& change);

  ChangeSink& m_sink;
  const CodePage* m_codePage = nullptr;
  std::map<std::string, EntryInfo> m_folderTimes;
  std::vector<DeletedShortcut> m_shortcuts;
};

}  // namespace drivemend::safety
