#include "win32_volumes.h"

#include <windows.h>

#include <cstdio>

#include "wide_text.h"
#include "win32_calls.h"
#include "win32_resolver.h"

namespace drivemend::win32 {

namespace {

std::wstring rootOf(char letter) {
  std::wstring root = L"A:\\";
  root[0] = static_cast<wchar_t>(letter);
  return root;
}

}  // namespace

std::string entryText(char letter, int type, const std::string& label) {
  std::string text(1, static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter));
  text += ':';
  const bool showsLabel = type != drive_type::Removable && type != drive_type::CdRom;
  if (showsLabel && !label.empty()) text += " [" + label + "]";
  return text;
}

char driveOfText(const std::string& drive) {
  const bool form = (drive.size() == 2 || (drive.size() == 3 && drive[2] == '\\')) && drive[1] == ':';
  if (!form) return 0;
  const char letter = drive[0] >= 'a' && drive[0] <= 'z' ? static_cast<char>(drive[0] - 'a' + 'A') : drive[0];
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string serialText(unsigned long serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%04lX-%04lX", (serial >> 16) & 0xFFFFul, serial & 0xFFFFul);
  return text;
}

std::string Win32Volumes::entryText(char letter) {
  const std::wstring root = rootOf(letter);
  const int type = static_cast<int>(counted(::GetDriveTypeW)(root.c_str()));
  std::string label;
  // A removable drive or a CD shows no label: asking would wake the drive
  // (or a floppy's motor) for nothing.
  if (type != drive_type::Removable && type != drive_type::CdRom) {
    wchar_t name[MAX_PATH + 1] = {};
    if (counted(::GetVolumeInformationW)(root.c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) {
      label = utf8(name);
    }
  }
  return win32::entryText(letter, type, label);
}

std::vector<std::string> Win32Volumes::driveEntries() {
  std::vector<std::string> entries;
  const DWORD drives = counted(::GetLogicalDrives)();
  for (int i = 0; i < 26; ++i) {
    if (drives & (1u << i)) entries.push_back(entryText(static_cast<char>('A' + i)));
  }
  return entries;
}

int Win32Volumes::driveType(const std::string& rootPath) {
  // Only a drive's root answers (Windows answers for any path on a drive
  // under Wine, and for a mounted folder on Windows).
  if (rootPath.size() != 3 || rootPath[1] != ':' || rootPath[2] != '\\') return drive_type::NoRootDir;
  const char letter = driveOfText(rootPath);
  if (!letter || !driveExists(letter)) return drive_type::NoRootDir;
  return static_cast<int>(counted(::GetDriveTypeW)(rootOf(letter).c_str()));
}

Result<DiskSpace> Win32Volumes::diskSpace(const std::string& drive) {
  const char letter = driveOfText(drive);
  if (!letter || !driveExists(letter)) return ErrorCode::PathNotFound;
  ULARGE_INTEGER toCaller{}, total{}, totalFree{};
  if (!counted(::GetDiskFreeSpaceExW)(rootOf(letter).c_str(), &toCaller, &total, &totalFree)) return ErrorCode::DiskNotReady;
  DiskSpace space;
  space.freeToCaller = toCaller.QuadPart;
  space.total = total.QuadPart;
  space.totalFree = totalFree.QuadPart;
  return space;
}

Result<VolumeIdentity> Win32Volumes::volumeIdentity(const std::string& drive) {
  const char letter = driveOfText(drive);
  if (!letter || !driveExists(letter)) return ErrorCode::PathNotFound;
  wchar_t label[MAX_PATH + 1] = {};
  wchar_t fileSystem[MAX_PATH + 1] = {};
  DWORD serial = 0;
  if (!counted(::GetVolumeInformationW)(rootOf(letter).c_str(), label, MAX_PATH + 1, &serial, nullptr, nullptr, fileSystem,
                               MAX_PATH + 1)) {
    return ErrorCode::DiskNotReady;
  }
  VolumeIdentity identity;
  identity.serial = serialText(serial);
  identity.label = utf8(label);
  identity.fileSystem = utf8(fileSystem);
  return identity;
}

}  // namespace drivemend::win32
