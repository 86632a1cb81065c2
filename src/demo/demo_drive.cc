// The demo drive's contents and its virus list, the same on every system;
// each system's builder lays them out (demo_builder_*.cc).

#include "demo_items.h"

#include "drivemend/demo/demo_drive.h"

namespace drivemend::demo {

namespace {

constexpr std::uint32_t kHidden = attr::Hidden;
constexpr std::uint32_t kHiddenSystem = attr::Hidden | attr::System;
constexpr std::uint32_t kLocked = attr::ReadOnly | attr::Hidden | attr::System;

// Enough of a shell link's header for a file manager to call it one; the
// target is what such malware points its shortcuts at.
std::string shortcutBytes(const std::string& folder) {
  std::string bytes("\x4C\x00\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 20);
  bytes += "..\\WINDOWS\\system32\\cmd.exe /c start setup.pif & start explorer " + folder;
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
  const Result<std::string> existing = fs.readFile(virusListPath(env));
  if (existing) return false;
  if (existing.code() != ErrorCode::FileNotFound && existing.code() != ErrorCode::PathNotFound) return existing.code();
  if (const ListFileOutcome written = writeVirusListFile(fs, env, demoVirusList()); !written) return written.code;
  return true;
}

}  // namespace drivemend::demo
