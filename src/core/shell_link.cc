#include "drivemend/core/shell_link.h"

#include <cstring>

#include "drivemend/platform/ascii_case.h"
#include "drivemend/platform/utf8.h"

namespace drivemend {

namespace {

// Little-endian fields at checked offsets of a span of bytes.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : m_data(data) {}
  std::size_t size() const { return m_data.size(); }
  bool has(std::size_t at, std::size_t n) const { return at <= m_data.size() && n <= m_data.size() - at; }
  std::uint32_t u8(std::size_t at) const { return static_cast<unsigned char>(m_data[at]); }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }
  std::uint32_t u32(std::size_t at) const {
    return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  std::uint64_t u64(std::size_t at) const { return u32(at) | (static_cast<std::uint64_t>(u32(at + 4)) << 32); }
  std::string_view slice(std::size_t at, std::size_t n) const { return m_data.substr(at, n); }

 private:
  std::string_view m_data;
};

// UTF-16LE code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string fromUtf16(std::string_view units) {
  std::string out;
  const std::size_t count = units.size() / 2;
  const auto unit = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(units[2 * i]) |
                                 (static_cast<unsigned char>(units[2 * i + 1]) << 8));
  };
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

// A NUL-terminated string starting at `at` and ending before `end`.
std::optional<std::string_view> ansiz(const Bytes& b, std::size_t at, std::size_t end) {
  if (at >= end || end > b.size()) return std::nullopt;
  const std::string_view rest = b.slice(at, end - at);
  const std::size_t nul = rest.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  return rest.substr(0, nul);
}

// A NUL-terminated UTF-16LE string starting at `at` and ending before `end`.
std::optional<std::string_view> unicodez(const Bytes& b, std::size_t at, std::size_t end) {
  if (end > b.size()) return std::nullopt;
  for (std::size_t i = at; i + 1 < end; i += 2) {
    if (b.u16(i) == 0) return b.slice(at, i - at);
  }
  return std::nullopt;
}

ShellLinkRead failed(std::string what) {
  ShellLinkRead r;
  r.error.what = std::move(what);
  return r;
}

std::optional<std::string> readLinkInfo(const Bytes& b, std::size_t at, const CodePage& cp, LinkInfo& info,
                                        std::size_t& size) {
  if (!b.has(at, 28)) return "LinkInfo runs past the end";
  const std::uint32_t linkInfoSize = b.u32(at);
  const std::uint32_t headerSize = b.u32(at + 4);
  if (linkInfoSize < 28 || !b.has(at, linkInfoSize)) return "LinkInfoSize runs past the end";
  if (headerSize < 28 || headerSize > linkInfoSize) return "LinkInfoHeaderSize does not fit";
  const bool unicodeOffsets = headerSize >= 0x24;
  if (unicodeOffsets && linkInfoSize < 0x24) return "LinkInfoHeaderSize does not fit";
  size = linkInfoSize;
  const std::size_t end = at + linkInfoSize;
  info.LinkInfoFlags = b.u32(at + 8);
  const std::uint32_t localBasePathOffset = b.u32(at + 16);
  const std::uint32_t commonPathSuffixOffset = b.u32(at + 24);
  const auto ansiAt = [&](std::uint32_t offset, std::string& out) -> bool {
    if (offset < headerSize) return false;
    std::optional<std::string_view> s = ansiz(b, at + offset, end);
    if (!s) return false;
    out = cp.decode(*s);
    return true;
  };
  const auto unicodeAt = [&](std::uint32_t offset, std::optional<std::string>& out) -> bool {
    if (offset < headerSize) return false;
    std::optional<std::string_view> s = unicodez(b, at + offset, end);
    if (!s) return false;
    out = fromUtf16(*s);
    return true;
  };
  if (info.LinkInfoFlags & link_info_flags::VolumeIDAndLocalBasePath) {
    if (!ansiAt(localBasePathOffset, info.LocalBasePath)) return "LocalBasePath lies outside LinkInfo";
    if (unicodeOffsets && b.u32(at + 28) != 0 && !unicodeAt(b.u32(at + 28), info.LocalBasePathUnicode)) {
      return "LocalBasePathUnicode lies outside LinkInfo";
    }
  }
  // The suffix is there whatever the flags: "" after a local path.
  if (commonPathSuffixOffset != 0 && !ansiAt(commonPathSuffixOffset, info.CommonPathSuffix)) {
    return "CommonPathSuffix lies outside LinkInfo";
  }
  if (unicodeOffsets && b.u32(at + 32) != 0 && !unicodeAt(b.u32(at + 32), info.CommonPathSuffixUnicode)) {
    return "CommonPathSuffixUnicode lies outside LinkInfo";
  }
  return std::nullopt;
}

// The ExtraData blocks are optional and often cut short by the tools that
// write malware's shortcuts: a block that does not fit ends the reading
// without failing the shortcut.
void readExtraData(const Bytes& b, std::size_t at, const CodePage& cp, ShellLink& link) {
  constexpr std::uint32_t kEnvironmentVariableDataBlock = 0xA0000001;
  while (b.has(at, 4)) {
    const std::uint32_t blockSize = b.u32(at);
    if (blockSize < 8 || !b.has(at, blockSize)) return;
    if (b.u32(at + 4) == kEnvironmentVariableDataBlock && blockSize >= 0x314) {
      std::optional<std::string_view> unicode = unicodez(b, at + 268, at + 788);
      if (unicode && !unicode->empty()) {
        link.EnvironmentTarget = fromUtf16(*unicode);
      } else if (std::optional<std::string_view> ansi = ansiz(b, at + 8, at + 268); ansi && !ansi->empty()) {
        link.EnvironmentTarget = cp.decode(*ansi);
      }
    }
    at += blockSize;
  }
}

}  // namespace

ShellLinkRead readShellLink(std::string_view data, const CodePage& codePage) {
  const Bytes b(data);
  if (!b.has(0, kShellLinkHeaderSize)) return failed("shorter than a ShellLinkHeader");
  ShellLink link;
  ShellLinkHeader& h = link.header;
  h.HeaderSize = b.u32(0);
  if (h.HeaderSize != kShellLinkHeaderSize) return failed("HeaderSize is not 0x4C");
  std::memcpy(h.LinkCLSID.data(), data.data() + 4, 16);
  if (h.LinkCLSID != kShellLinkCLSID) return failed("LinkCLSID is not a shell link's");
  h.LinkFlags = b.u32(20);
  h.FileAttributes = b.u32(24);
  h.CreationTime = static_cast<std::int64_t>(b.u64(28));
  h.AccessTime = static_cast<std::int64_t>(b.u64(36));
  h.WriteTime = static_cast<std::int64_t>(b.u64(44));
  h.FileSize = b.u32(52);
  h.IconIndex = static_cast<std::int32_t>(b.u32(56));
  h.ShowCommand = b.u32(60);
  h.HotKey = b.u16(64);
  std::size_t at = kShellLinkHeaderSize;

  if (h.LinkFlags & link_flags::HasLinkTargetIDList) {
    if (!b.has(at, 2)) return failed("IDListSize runs past the end");
    const std::size_t listSize = b.u16(at);
    at += 2;
    if (!b.has(at, listSize)) return failed("LinkTargetIDList runs past the end");
    const std::size_t end = at + listSize;
    std::size_t item = at;
    bool terminated = false;
    while (item + 2 <= end) {
      const std::size_t itemSize = b.u16(item);
      if (itemSize == 0) {
        terminated = true;
        break;
      }
      if (itemSize < 2 || itemSize > end - item) return failed("an ItemID runs past its IDList");
      link.LinkTargetIDList.emplace_back(b.slice(item + 2, itemSize - 2));
      item += itemSize;
    }
    if (!terminated) return failed("LinkTargetIDList has no TerminalID");
    at = end;
  }

  if ((h.LinkFlags & link_flags::HasLinkInfo) && !(h.LinkFlags & link_flags::ForceNoLinkInfo)) {
    LinkInfo info;
    std::size_t size = 0;
    if (std::optional<std::string> fault = readLinkInfo(b, at, codePage, info, size)) return failed(*fault);
    link.linkInfo = std::move(info);
    at += size;
  } else if (h.LinkFlags & link_flags::HasLinkInfo) {
    // Written but to be ignored: its size still has to be skipped.
    if (!b.has(at, 4) || !b.has(at, b.u32(at))) return failed("LinkInfoSize runs past the end");
    at += b.u32(at);
  }

  const bool unicode = (h.LinkFlags & link_flags::IsUnicode) != 0;
  const struct {
    std::uint32_t flag;
    std::optional<std::string>* field;
    const char* name;
  } strings[] = {
      {link_flags::HasName, &link.stringData.NAME_STRING, "NAME_STRING"},
      {link_flags::HasRelativePath, &link.stringData.RELATIVE_PATH, "RELATIVE_PATH"},
      {link_flags::HasWorkingDir, &link.stringData.WORKING_DIR, "WORKING_DIR"},
      {link_flags::HasArguments, &link.stringData.COMMAND_LINE_ARGUMENTS, "COMMAND_LINE_ARGUMENTS"},
      {link_flags::HasIconLocation, &link.stringData.ICON_LOCATION, "ICON_LOCATION"},
  };
  for (const auto& s : strings) {
    if (!(h.LinkFlags & s.flag)) continue;
    if (!b.has(at, 2)) return failed(std::string(s.name) + " runs past the end");
    const std::size_t count = b.u16(at);
    const std::size_t bytes = unicode ? count * 2 : count;
    if (!b.has(at + 2, bytes)) return failed(std::string(s.name) + " runs past the end");
    const std::string_view text = b.slice(at + 2, bytes);
    *s.field = unicode ? fromUtf16(text) : codePage.decode(text);
    at += 2 + bytes;
  }
  readExtraData(b, at, codePage, link);
  if (!link.LinkTargetIDList.empty()) link.idListTarget = idListPath(link.LinkTargetIDList, codePage);
  ShellLinkRead r;
  r.link = std::move(link);
  return r;
}

std::string ShellLink::target() const {
  if (linkInfo && (linkInfo->LinkInfoFlags & link_info_flags::VolumeIDAndLocalBasePath)) {
    const std::string base = linkInfo->LocalBasePathUnicode.value_or(linkInfo->LocalBasePath);
    const std::string suffix = linkInfo->CommonPathSuffixUnicode.value_or(linkInfo->CommonPathSuffix);
    if (!base.empty()) {
      if (suffix.empty()) return base;
      return base.back() == '\\' ? base + suffix : base + "\\" + suffix;
    }
  }
  if (EnvironmentTarget && !EnvironmentTarget->empty()) return *EnvironmentTarget;
  if (!idListTarget.empty()) return idListTarget;
  return stringData.RELATIVE_PATH.value_or("");
}

bool isShortcutName(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  const char* want = ".lnk";
  for (std::size_t i = 0; i < 4; ++i) {
    if (asciiLower(ext[i]) != want[i]) return false;
  }
  return true;
}

std::string idListPath(const std::vector<std::string>& items, const CodePage& codePage) {
  std::string path;
  for (const std::string& item : items) {
    const Bytes b(item);
    if (b.size() < 1) return "";
    const std::uint32_t type = b.u8(0);
    if (type == 0x1F) continue;  // a root folder (My Computer): no name of its own
    if ((type & 0x70) == 0x20) {
      // A drive: "E:\" in ASCII.
      std::optional<std::string_view> drive = ansiz(b, 1, b.size());
      if (!drive || drive->size() < 2 || (*drive)[1] != ':') return "";
      const char letter = (*drive)[0];
      if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return "";
      path = std::string(drive->substr(0, 2)) + "\\";
      continue;
    }
    if ((type & 0x70) != 0x30 || path.empty()) return "";
    // A file entry: its primary name after 12 bytes of size, time and
    // attributes, Unicode when the type says so.
    constexpr std::size_t kName = 12;
    const bool wide = (type & 0x04) != 0;
    std::optional<std::string_view> primary = wide ? unicodez(b, kName, b.size()) : ansiz(b, kName, b.size());
    if (!primary || primary->empty()) return "";
    std::string name = wide ? fromUtf16(*primary) : codePage.decode(*primary);
    // The long name, in the extension block after the primary name.
    std::size_t ext = kName + primary->size() + (wide ? 2 : 1);
    if (ext % 2) ++ext;
    if (b.has(ext, 8) && b.u32(ext + 4) == 0xBEEF0004) {
      const std::size_t blockSize = b.u16(ext);
      const std::uint32_t version = b.u16(ext + 2);
      std::size_t longAt = 18;
      if (version >= 7) longAt += 18;
      if (version >= 3) longAt += 2;
      if (version >= 9) longAt += 4;
      if (version >= 8) longAt += 4;
      if (version >= 3 && blockSize <= b.size() - ext) {
        if (std::optional<std::string_view> longName = unicodez(b, ext + longAt, ext + blockSize);
            longName && !longName->empty()) {
          name = fromUtf16(*longName);
        }
      }
    }
    path += (path.back() == '\\' ? "" : "\\") + name;
  }
  return path;
}

}  // namespace drivemend
