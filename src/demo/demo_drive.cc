// The demo drive's contents and its virus list, the same on every system;
// each system's builder lays them out (demo_builder_*.cc).

#include "demo_items.h"

#include <cstdint>
#include <string>

#include "drivemend/demo/demo_drive.h"

namespace drivemend::demo {

namespace {

constexpr std::uint32_t kHidden = attr::Hidden;
constexpr std::uint32_t kHiddenSystem = attr::Hidden | attr::System;
constexpr std::uint32_t kLocked = attr::ReadOnly | attr::Hidden | attr::System;

void putU16(std::string& bytes, std::uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

void putU32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

// A counted string of the shortcut's StringData, in UTF-16 (ASCII here).
void putString(std::string& bytes, const std::string& text) {
  putU16(bytes, static_cast<std::uint16_t>(text.size()));
  for (char c : text) putU16(bytes, static_cast<unsigned char>(c));
}

// The shortcut such malware leaves in a hidden folder's place, as Windows
// writes it: the system's command interpreter, started minimised, runs the
// worm and then opens the folder, so that the user sees what they expected.
std::string shortcutBytes(const std::string& folder) {
  const std::string target = "C:\\WINDOWS\\system32\\cmd.exe";
  std::string bytes;
  putU32(bytes, 0x4C);  // HeaderSize
  bytes += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
  // HasLinkInfo, HasWorkingDir, HasArguments, IsUnicode.
  putU32(bytes, 0x02 | 0x10 | 0x20 | 0x80);
  putU32(bytes, 0x20);                        // FileAttributes: archive
  bytes += std::string(24, '\0');             // creation, access and write times
  putU32(bytes, 0);                           // FileSize
  putU32(bytes, 0);                           // IconIndex
  putU32(bytes, 7);                           // ShowCommand: minimised, not active
  bytes += std::string(2 + 2 + 4 + 4, '\0');  // HotKey and the reserved fields

  // LinkInfo with a VolumeID of a fixed drive and the local base path.
  std::string volume;
  putU32(volume, 0x11);        // VolumeIDSize
  putU32(volume, 3);           // DriveType: fixed
  putU32(volume, 0x1C2B3A49);  // DriveSerialNumber
  putU32(volume, 0x10);        // VolumeLabelOffset
  volume += '\0';              // no label
  const std::uint32_t header = 0x1C;
  const std::uint32_t volumeAt = header;
  const std::uint32_t baseAt = volumeAt + static_cast<std::uint32_t>(volume.size());
  const std::uint32_t suffixAt = baseAt + static_cast<std::uint32_t>(target.size()) + 1;
  const std::uint32_t size = suffixAt + 1;
  putU32(bytes, size);
  putU32(bytes, header);
  putU32(bytes, 1);  // VolumeIDAndLocalBasePath
  putU32(bytes, volumeAt);
  putU32(bytes, baseAt);
  putU32(bytes, 0);  // no network path
  putU32(bytes, suffixAt);
  bytes += volume;
  bytes += target + '\0';
  bytes += '\0';  // an empty CommonPathSuffix

  putString(bytes, "%~dp0");  // WORKING_DIR: the stick
  putString(bytes, "/c start setup.pif & start explorer " + folder);
  putU32(bytes, 0);  // TerminalBlock
  return bytes;
}

}  // namespace

std::vector<Item> demoItems() {
  using std::string;
  return {
      {Item::Folder, "Photos", {}, kHiddenSystem},
      {Item::File, "Photos\\beach.jpg", "\xFF\xD8\xFF\xE0 beach at noon", 0},
      {Item::File, "Photos\\family.jpg", "\xFF\xD8\xFF\xE0 the whole family", 0},
      {Item::Folder, "Documents", {}, kHiddenSystem},
      {Item::File, "Documents\\notes.txt", "Shopping: bread, milk, tea.\r\n", 0},
      {Item::File, "Documents\\letter.doc", "Dear Sara,\r\nthe photos are on the stick.\r\n", 0},
      {Item::Folder, kForeignFolder, {}, 0},
      {Item::File, "照片\\IMG_0001.jpg", "\xFF\xD8\xFF\xE0 mountains", 0},
      {Item::Folder, "RECYCLER", {}, kHiddenSystem},
      {Item::Folder, "RECYCLER\\S-1-5-21", {}, kHiddenSystem},
      {Item::File, kRecycleFile, "MZ the worm's own copy", kLocked},
      {Item::File, "Photos.lnk", shortcutBytes("Photos"), 0},
      {Item::File, "Documents.lnk", shortcutBytes("Documents"), 0},
      {Item::File, kAutorunFile, "[autorun]\r\nopen=setup.pif\r\nshell\\open\\command=setup.pif\r\n", kLocked},
      {Item::File, "~tmp1234.tmp", "temporary", kHidden},
      {Item::File, "Thumbs.db", "thumbnail cache", kHiddenSystem},
      {Item::File, "setup.pif", "MZ program information", kHiddenSystem},
      {Item::File, kBlankRunFile, "MZ a program dressed as a photo", kHiddenSystem},
      {Item::File, kVirusFile, "MZ" + string(1998, 'v'), kHiddenSystem},
      {Item::File, kUserRootFile, "My stick. Please return it to Sara.\r\n", kHidden},
  };
}


VirusList demoVirusList() {
  VirusList list;
  // 2000 bytes show as 2 kilobytes whatever the user's decimal separator.
  list.append(kVirusFile, "2");
  return list;
}

Result<bool> writeDemoVirusListIfMissing(FileSystem& fs, const Environment& env) {
  // One look and one write under the list's lock: a list another program
  // makes meanwhile is never replaced.
  bool written = false;
  if (const ListFileOutcome saved = writeVirusListFileIfMissing(fs, env, demoVirusList(), written); !saved) {
    return saved.code;
  }
  return written;
}

}  // namespace drivemend::demo
