/*
 * Serialises a shortcut front to back into a byte string. The flags in the header are worked out
 * first, because they tell a reader which of the optional parts follow, and the parts are then
 * appended in the order the format fixes. Sizes known only at the end are written as zero and
 * patched with putU16 or putU32. The items from idListItems go into the spec's idList, and
 * writeShellLink adds their size fields.
 */
#include "shell_link_writer.h"

#include "drivemend/core/shell_link.h"
#include "drivemend/platform/utf8.h"

namespace drivemend::test {

namespace {

void u16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void u32(std::string& out, std::uint32_t v) {
  u16(out, v & 0xFFFF);
  u16(out, v >> 16);
}

// Bytes that are not valid UTF-8 become "?". Code points above 0xFFFF become a surrogate pair:
// U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200
// give 0xDE00.
std::string utf16(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Step step = utf8At(utf8, i);
    i += step.length;
    char32_t c = step.valid ? step.codePoint : U'?';
    if (c >= 0x10000) {
      c -= 0x10000;
      u16(out, 0xD800 + static_cast<std::uint32_t>(c >> 10));
      u16(out, 0xDC00 + static_cast<std::uint32_t>(c & 0x3FF));
    } else {
      u16(out, static_cast<std::uint32_t>(c));
    }
  }
  return out;
}

std::size_t units(const std::string& wide) { return wide.size() / 2; }

// Offsets count from the start of this structure, so they are all worked out before a byte is
// written. For "E:\a.exe" with Unicode the header takes 36 bytes and the volume 17, which puts the
// base path at 53, the suffix at 62, the wide path at 64 (63 rounded up) and the wide suffix at
// 82, 84 bytes in all.
std::string linkInfo(const std::string& path, bool unicode, const CodePage& cp) {
  const std::uint32_t headerSize = unicode ? 0x24 : 0x1C;
  // A VolumeID of a removable drive, serial 0x1234ABCD, no label.
  std::string volume;
  // The size is 17: four fields of four bytes and the label's lone NUL, which the offset 0x10
  // below points at.
  u32(volume, 0x11);
  u32(volume, 2);
  u32(volume, 0x1234ABCD);
  u32(volume, 0x10);
  volume += '\0';
  const std::string base = cp.encode(path) + '\0';
  const std::string suffix(1, '\0');
  const std::string baseWide = unicode ? utf16(path) + std::string(2, '\0') : "";
  const std::string suffixWide = unicode ? std::string(2, '\0') : "";
  const std::uint32_t volumeAt = headerSize;
  const std::uint32_t baseAt = volumeAt + static_cast<std::uint32_t>(volume.size());
  const std::uint32_t suffixAt = baseAt + static_cast<std::uint32_t>(base.size());
  std::uint32_t baseWideAt = suffixAt + static_cast<std::uint32_t>(suffix.size());
  if (baseWideAt % 2) ++baseWideAt;
  const std::uint32_t suffixWideAt = baseWideAt + static_cast<std::uint32_t>(baseWide.size());
  std::string out;
  u32(out, 0);  // LinkInfoSize, once the whole is known
  u32(out, headerSize);
  u32(out, link_info_flags::VolumeIDAndLocalBasePath);
  u32(out, volumeAt);
  u32(out, baseAt);
  u32(out, 0);
  u32(out, suffixAt);
  if (unicode) {
    u32(out, baseWideAt);
    u32(out, suffixWideAt);
  }
  out += volume + base + suffix;
  if (unicode) {
    // Writes the padding byte that the rounding of baseWideAt allowed for; without it both wide
    // strings would lie one byte before their offsets.
    if (out.size() < baseWideAt) out += '\0';
    out += baseWide + suffixWide;
  }
  putU32(out, 0, static_cast<std::uint32_t>(out.size()));
  return out;
}

void stringData(std::string& out, const std::string& text, bool unicode, const CodePage& cp) {
  if (unicode) {
    const std::string wide = utf16(text);
    // The count is in UTF-16 units here but in bytes for the code page, and no NUL follows the
    // text in either form.
    u16(out, static_cast<std::uint32_t>(units(wide)));
    out += wide;
  } else {
    const std::string bytes = cp.encode(text);
    u16(out, static_cast<std::uint32_t>(bytes.size()));
    out += bytes;
  }
}

}  // namespace

// Overwrites bytes that are already there: the string must reach at least to at + 2, as the index
// is not checked and nothing is appended.
void putU16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  putU16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  putU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string writeShellLink(const ShellLinkSpec& spec, const CodePage& cp) {
  // Each condition here must match the one that writes the part further down. A flag without its
  // part, or a part without its flag, would make a reader take the following bytes for something
  // else.
  std::uint32_t flags = 0;
  if (!spec.idList.empty()) flags |= link_flags::HasLinkTargetIDList;
  if (spec.localBasePath) flags |= link_flags::HasLinkInfo;
  if (spec.name) flags |= link_flags::HasName;
  if (spec.relativePath) flags |= link_flags::HasRelativePath;
  if (spec.workingDir) flags |= link_flags::HasWorkingDir;
  if (spec.arguments) flags |= link_flags::HasArguments;
  if (spec.iconLocation) flags |= link_flags::HasIconLocation;
  if (spec.unicode) flags |= link_flags::IsUnicode;
  if (spec.environmentTarget) flags |= 0x200;  // HasExpString
  std::string out;
  u32(out, kShellLinkHeaderSize);
  out.append(reinterpret_cast<const char*>(kShellLinkCLSID.data()), kShellLinkCLSID.size());
  u32(out, flags);
  u32(out, spec.fileAttributes);
  // Each time is eight bytes with the low half first, so even rounds write the low half and odd
  // rounds the high one.
  for (int i = 0; i < 6; ++i) u32(out, i % 2 ? 0x01D9A000u : 0x12345678u);  // three times
  u32(out, 0);                                                             // FileSize
  u32(out, 0);                                                             // IconIndex
  u32(out, spec.showCommand);
  u16(out, 0);  // HotKey
  u16(out, 0);
  u32(out, 0);
  u32(out, 0);
  if (!spec.idList.empty()) {
    std::string list;
    for (const std::string& item : spec.idList) {
      // An item's size counts its own two-byte field. The zero size after the loop ends the list,
      // and the list's size includes that terminator.
      u16(list, static_cast<std::uint32_t>(item.size() + 2));
      list += item;
    }
    u16(list, 0);
    u16(out, static_cast<std::uint32_t>(list.size()));
    out += list;
  }
  if (spec.localBasePath) out += linkInfo(*spec.localBasePath, spec.unicodeLinkInfo, cp);
  // The strings carry no tag, so a reader tells them apart by flags and order alone. One that is
  // set but empty is still written, with a count of zero.
  for (const std::optional<std::string>* s :
       {&spec.name, &spec.relativePath, &spec.workingDir, &spec.arguments, &spec.iconLocation}) {
    if (*s) stringData(out, **s, spec.unicode, cp);
  }
  if (spec.environmentTarget) {
    std::string ansi = cp.encode(*spec.environmentTarget);
    // Both fields have a fixed width of 260 characters; a longer target is cut. With the two
    // leading fields the block makes 8 + 260 + 520 = 788 bytes, the 0x314 below.
    ansi.resize(260, '\0');
    std::string wide = utf16(*spec.environmentTarget);
    wide.resize(520, '\0');
    u32(out, 0x314);
    u32(out, 0xA0000001);
    out += ansi + wide;
  }
  u32(out, 0);  // TerminalBlock
  return out;
}

std::vector<std::string> idListItems(const std::string& drivePath, const CodePage& cp) {
  std::vector<std::string> items;
  // My Computer: {20D04FE0-3AEA-1069-A2D8-08002B30309D}.
  std::string computer = "\x1F\x50";
  const unsigned char clsid[16] = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                   0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
  computer.append(reinterpret_cast<const char*>(clsid), 16);
  items.push_back(computer);
  std::string drive = "\x2F" + drivePath.substr(0, 3);
  drive.resize(23, '\0');
  items.push_back(drive);
  // Starts behind "E:\". For "E:\a\b.exe" the loop adds a folder entry for "a" and a file entry
  // for "b.exe"; "E:\" alone adds none.
  std::size_t at = 3;
  while (at < drivePath.size()) {
    std::size_t next = drivePath.find('\\', at);
    if (next == std::string::npos) next = drivePath.size();
    const std::string name = drivePath.substr(at, next - at);
    // A name counts as a folder when a backslash follows it, so a trailing one makes the last name
    // a folder too.
    const bool folder = next < drivePath.size();
    std::string entry;
    entry += static_cast<char>(folder ? 0x31 : 0x32);
    entry += '\0';
    u32(entry, 0);           // size
    u32(entry, 0x5A215A21);  // DOS date and time
    u16(entry, folder ? 0x10 : 0x20);
    // The primary name as an 8.3 form would be: the long one in its block.
    entry += "SHORT~1" + std::string(folder ? "" : ".EXE") + '\0';
    if (entry.size() % 2) entry += '\0';
    std::string block;
    const std::string wide = utf16(name) + std::string(2, '\0');
    u16(block, 0);  // size, filled in below
    u16(block, 9);  // version: Windows 8 and later
    u32(block, 0xBEEF0004);
    u32(block, 0);
    u32(block, 0);
    u16(block, 0x2E);
    u16(block, 0);
    block.append(16, '\0');  // file reference, unknown
    u16(block, 0);           // long string size
    u32(block, 0);
    u32(block, 0);
    block += wide;
    u16(block, 0x14);  // first extension block version offset
    // Patched last, since the size covers the whole block: for "b.exe" it is 46 bytes ahead of the
    // name, 12 for the name with its NUL and 2 behind it, 60 together.
    putU16(block, 0, static_cast<std::uint16_t>(block.size()));
    entry += block;
    (void)cp;
    items.push_back(entry);
    at = next + 1;
  }
  return items;
}

}  // namespace drivemend::test
