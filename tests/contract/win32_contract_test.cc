// The Win32 backend, as the platform's factory makes it, on drive letters of
// Wine's mount manager (or of Windows itself, where the links are made as
// Windows makes them).

#include <windows.h>

#include <string>
#include <vector>

#include "file_system_contract.h"
#include "wine_drive.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

class Win32Subject final : public ContractSubject {
 public:
  explicit Win32Subject(TestMachine& machine) : m_machine(machine) {}
  ~Win32Subject() override {
    // Taken away by the hand that made them: whatever Windows' own calls
    // reach through a Unix link is what it points to.
    for (const Planted& link : m_planted) {
      if (underWine()) {
        runUnixUntil({"/bin/rm", WineDrive::unixPath(link.path.string())}, link.path, false);
      } else if (link.folder) {
        ::RemoveDirectoryW(link.path.c_str());
      } else {
        ::DeleteFileW(link.path.c_str());
      }
    }
  }
  FileSystem& fs() override { return m_machine.fs(); }

  bool plantLink(TestMachine& machine, char letter, const std::string& relative, const fs::path& target,
                 bool folder) override {
    const fs::path path = machine.folder(letter) / fs::u8path(relative);
    if (underWine()) {
      // Wine makes no Windows links ("Symbolic links cannot be made"); a
      // Unix link to a file would be the file itself to every call.
      if (!folder) return false;
      const std::string from = WineDrive::unixPath(path.string());
      const std::string to = WineDrive::unixPath(target.string());
      if (from.empty() || to.empty() || !runUnixUntil({"/bin/ln", "-s", to, from}, path, true)) return false;
    } else {
      const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
      if (!::CreateSymbolicLinkW(path.c_str(), target.c_str(), flags)) return false;
    }
    m_planted.push_back({path, folder});
    return true;
  }

 private:
  struct Planted {
    fs::path path;
    bool folder;
  };
  TestMachine& m_machine;
  std::vector<Planted> m_planted;
};

std::set<Quirk> quirksHere() {
  if (!underWine()) return {};
  return {Quirk::FilesAlwaysReportArchive, Quirk::FoldersDropArchiveAndReadOnly, Quirk::UnixLinksSeenThroughWine};
}

const ContractImplementation kWin32{
    "Win32", [](TestMachine& m) { return std::make_unique<Win32Subject>(m); }, quirksHere()};

DRIVEMEND_FILE_SYSTEM_CONTRACT(Win32, kWin32);

}  // namespace
}  // namespace drivemend::test
