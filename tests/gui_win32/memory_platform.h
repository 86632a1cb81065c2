#pragma once
// A small machine held in memory for the window's tests: drives with a few
// folders and files, the program folder, Explorer calls noted. It stands in
// for the Windows platform of the program (which the tests of the platform
// itself cover); only what the window's handlers ask of it is there, and
// names are matched without regard to case, as on Windows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "drivemend/platform/platform.h"

namespace drivemend::test {

// The code page of the machine the tests run on (1256 under the tests'
// Wine), converted without best fit.
class AnsiCodePage : public CodePage {
 public:
  std::string name() const override;
  bool representable(std::string_view utf8) const override;
  std::string render(std::string_view utf8) const override;
  std::string encode(std::string_view utf8) const override;
  std::string decode(std::string_view bytes) const override;
  std::string upper(std::string_view utf8) const override;
};

class MemoryPlatform : public FileSystem, public Volumes, public Shell, public Environment {
 public:
  static constexpr const char* kProgramFolder = "/drivemend";

  MemoryPlatform();
  Platform platform() { return {*this, *this, *this, *this}; }

  // A drive: its letter, its type (drive_type::Removable, Fixed, ...), its
  // label, and whether it is ready (a card reader with no card is not).
  void addDrive(char letter, int type = drive_type::Removable, const std::string& label = {}, bool ready = true);
  // A folder or a file under a full path ("E:\Photos"), with attributes.
  void folder(const std::string& path, std::uint32_t attributes = 0);
  void file(const std::string& path, const std::string& content = {}, std::uint32_t attributes = attr::Archive);
  bool exists(const std::string& path) const;
  // What "Explorer PATH" was asked to open, in order.
  const std::vector<std::string>& explored() const { return m_explored; }

  // FileSystem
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

  // Volumes
  std::vector<std::string> driveEntries() override;
  int driveType(const std::string& rootPath) override;
  Result<DiskSpace> diskSpace(const std::string& drive) override;
  Result<VolumeIdentity> volumeIdentity(const std::string& drive) override;

  // Shell
  Status start(const std::string& commandLine) override;

  // Environment
  std::string programFolder() const override { return kProgramFolder; }
  double secondsSinceMidnight() const override { return 0; }
  double random() override;
  char decimalSeparator() const override { return '.'; }
  const CodePage& codePage() const override { return m_codePage; }

 private:
  struct Entry {
    std::string path;  // as made
    std::uint32_t attributes = 0;
    std::string content;
  };
  struct Drive {
    int type;
    std::string label;
    bool ready;
  };
  static std::string key(const std::string& path);
  static std::string parentOf(const std::string& path);
  Entry* find(const std::string& path);
  std::vector<const Entry*> children(const std::string& folder) const;

  AnsiCodePage m_codePage;
  std::map<char, Drive> m_drives;
  std::map<std::string, Entry> m_entries;
  std::vector<std::string> m_found;
  std::size_t m_next = 0;
  std::vector<std::string> m_explored;
  std::uint32_t m_seed = 1;
};

}  // namespace drivemend::test
