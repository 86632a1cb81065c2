#pragma once
// A file system that hands every call on to another one: the base of the
// file systems that watch or redirect some calls (the journal, the tests'
// fault injection) and override only those.

#include <memory>
#include <string>
#include <vector>

#include "drivemend/platform/file_system.h"

namespace drivemend {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& real) : m_real(real) {}

  std::string findFirst(const std::string& p, int f) override { return m_real.findFirst(p, f); }
  std::string findNext() override { return m_real.findNext(); }
  Status deleteFile(const std::string& p) override { return m_real.deleteFile(p); }
  Status createFolder(const std::string& p) override { return m_real.createFolder(p); }
  Status removeFolder(const std::string& p) override { return m_real.removeFolder(p); }
  Result<std::uint32_t> getAttributes(const std::string& p) override { return m_real.getAttributes(p); }
  Status setAttributes(const std::string& p, std::uint32_t a) override { return m_real.setAttributes(p, a); }
  Result<std::int64_t> fileLength(const std::string& p) override { return m_real.fileLength(p); }
  Result<std::string> readFile(const std::string& p) override { return m_real.readFile(p); }
  Status writeFile(const std::string& p, const std::string& b) override { return m_real.writeFile(p, b); }
  Status appendFile(const std::string& p, const std::string& b) override { return m_real.appendFile(p, b); }
  Result<std::unique_ptr<FileLock>> lockFile(const std::string& p) override { return m_real.lockFile(p); }
  void release() override { m_real.release(); }
  void beginTick() override { m_real.beginTick(); }
  void endTick() override { m_real.endTick(); }
  void listAhead(const std::string& folder) override { m_real.listAhead(folder); }
  bool driveReady(char l) override { return m_real.driveReady(l); }
  Result<std::vector<std::string>> subFolders(const std::string& f) override { return m_real.subFolders(f); }
  Status moveFolder(const std::string& s, const std::string& d) override { return m_real.moveFolder(s, d); }
  Result<EntryInfo> entryInfo(const std::string& p) override { return m_real.entryInfo(p); }
  Status setEntryInfo(const std::string& p, std::uint32_t a, std::int64_t c, std::int64_t w,
                      std::int64_t r) override {
    return m_real.setEntryInfo(p, a, c, w, r);
  }
  Result<std::vector<NamedEntry>> listEntries(const std::string& f) override { return m_real.listEntries(f); }
  Result<std::unique_ptr<FileReader>> openFile(const std::string& p) override { return m_real.openFile(p); }
  Result<std::unique_ptr<FileWriter>> createFile(const std::string& p) override { return m_real.createFile(p); }
  Status makeFolder(const std::string& p) override { return m_real.makeFolder(p); }
  Status moveEntry(const std::string& s, const std::string& d) override { return m_real.moveEntry(s, d); }
  Result<std::unique_ptr<FileAppender>> openAppender(const std::string& p) override { return m_real.openAppender(p); }
  Result<LinkTarget> readLink(const std::string& p) override { return m_real.readLink(p); }
  Status makeLink(const std::string& p, const LinkTarget& l) override { return m_real.makeLink(p, l); }
  void dropUnfinished(const std::string& p) override { m_real.dropUnfinished(p); }

 protected:
  FileSystem& m_real;
};

}  // namespace drivemend
