#pragma once
// A drive letter of Wine for the Windows tests: a temporary folder mapped
// as a real drive through Wine's mount manager, as winecfg does it
// (IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE; DefineDosDeviceW would give a drive
// with no root), and removed again afterwards. Windows only, and under Wine
// only: on Windows itself the mount manager knows no such request.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "temp_dir.h"

namespace drivemend::test {

// True when the program runs under Wine rather than on Windows.
bool underWine();

// Runs a Unix program, which Wine starts as the Unix program it is (the
// first word is its Unix path), and waits until what it was to do shows:
// until windowsPath appears, or is gone. Wine gives no process handle to
// wait on. False when it did not start or nothing showed.
bool runUnixUntil(std::initializer_list<std::string> command, const std::filesystem::path& windowsPath, bool appears);

class WineDrive {
 public:
  enum class Type { Removable, Fixed, CdRom, NotReady };

  // Maps a new temporary folder as the letter; throws when Wine refuses.
  // NotReady: a removable drive whose folder is not there (an empty card
  // reader). A letter in use is replaced for the test's time, but for C:
  // and Z:, Wine's own, which are refused.
  WineDrive(char letter, Type type);
  // Maps a Unix folder that the caller keeps (a NotReady drive's need not
  // exist).
  WineDrive(char letter, const std::string& unixFolder, Type type);
  ~WineDrive();
  WineDrive(const WineDrive&) = delete;
  WineDrive& operator=(const WineDrive&) = delete;

  char letter() const { return m_letter; }
  // The folder behind the letter as Windows names it ("C:\users\...").
  const std::string& folder() const { return m_folder; }
  // "E:\" and the relative path with "\" between names.
  std::string path(const std::string& relative = "") const;

  // Maps a Unix folder as a letter of a type; "" or why Wine refused.
  static std::string define(char letter, const std::string& unixFolder, Type type);
  // Removes the letter; "" or why Wine refused.
  static std::string remove(char letter);
  // The Unix path of a Windows path, "" when Wine cannot tell.
  static std::string unixPath(const std::string& windowsPath);

 private:
  char m_letter;
  std::unique_ptr<TempDir> m_temp;
  std::string m_folder;
};

}  // namespace drivemend::test
