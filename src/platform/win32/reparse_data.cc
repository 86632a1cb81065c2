#include "reparse_data.h"

#include <cstring>

#include "wide_text.h"

namespace drivemend::win32 {

namespace {

// REPARSE_DATA_BUFFER: tag, length of what follows the header, a reserved
// word; then the offsets and lengths of the two names (bytes into the
// names), the symbolic link's flags, and the names themselves.
constexpr std::size_t kHeader = 8;
constexpr std::size_t kMountPointFields = 8;
constexpr std::size_t kSymlinkFields = 12;

std::uint16_t word(std::string_view data, std::size_t at) {
  std::uint16_t value = 0;
  std::memcpy(&value, data.data() + at, sizeof value);
  return value;
}

std::uint32_t longWord(std::string_view data, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, data.data() + at, sizeof value);
  return value;
}

void putWord(std::string& data, std::uint16_t value) { data.append(reinterpret_cast<const char*>(&value), sizeof value); }

void putName(std::string& data, std::wstring_view name) {
  data.append(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t));
  putWord(data, 0);
}

bool startsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// A DOS device name, which Windows' conversion of a DOS path turns into the
// device whatever folder it stands in ("C:\x\NUL.txt" is the NUL device).
bool deviceName(std::wstring_view name) {
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  std::wstring base;
  for (const wchar_t c : name) base.push_back(upper(c));
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
      base == L"CONOUT$") {
    return true;
  }
  if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) return false;
  // COM0 to COM9, and the superscript digits one to three.
  const wchar_t digit = base[3];
  return (digit >= L'0' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

// Whether Windows' conversion of a DOS path (RtlDosPathNameToNtPathName_U,
// behind CreateSymbolicLinkW) keeps these names as they are: no "/" to
// turn, no empty name, "." or ".." to fold away, no trailing dot or blank
// to drop, no device name.
bool keptAsTheyAre(std::wstring_view names) {
  if (names.find(L'/') != std::wstring_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = names.find(L'\\', start);
    const std::wstring_view name = names.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    if (name.empty() || name.back() == L'.' || name.back() == L' ' || deviceName(name)) return false;
    if (end == std::wstring_view::npos) return true;
    start = end + 1;
  }
}

// The DOS form of the part of an NT path after "\??\", or "" when only the
// extended form names it exactly.
std::wstring dosForm(std::wstring_view rest) {
  if (rest.size() >= 3 && isLetter(rest[0]) && rest[1] == L':' && rest[2] == L'\\') {
    // "C:\" alone: the root, which holds no names to change.
    if (rest.size() == 3 || keptAsTheyAre(rest.substr(3))) return std::wstring(rest);
    return {};
  }
  if (rest.size() > 4 && upper(rest[0]) == L'U' && upper(rest[1]) == L'N' && upper(rest[2]) == L'C' &&
      rest[3] == L'\\' && keptAsTheyAre(rest.substr(4))) {
    return L"\\\\" + std::wstring(rest.substr(4));
  }
  return {};
}

// The name at offset and length within the names, when it lies within them.
bool nameAt(std::string_view names, std::size_t offset, std::size_t length, std::wstring& name) {
  if (offset % 2 != 0 || length % 2 != 0 || offset > names.size() || length > names.size() - offset) return false;
  name.assign(length / 2, L'\0');
  std::memcpy(name.data(), names.data() + offset, length);
  return true;
}

}  // namespace

Result<std::wstring> targetOfSubstituteName(std::wstring_view substitute, bool relative) {
  if (substitute.empty()) return ErrorCode::PathFileAccessError;
  if (relative) return std::wstring(substitute);
  if (startsWith(substitute, L"\\??\\")) {
    const std::wstring_view rest = substitute.substr(4);
    std::wstring dos = dosForm(rest);
    if (!dos.empty()) return dos;
    return L"\\\\?\\" + std::wstring(rest);
  }
  // An NT path outside the DOS devices ("\Device\HarddiskVolume2\x"):
  // reached from a DOS path only through GLOBALROOT.
  if (substitute[0] == L'\\') return L"\\\\?\\GLOBALROOT" + std::wstring(substitute);
  return ErrorCode::PathFileAccessError;
}

Result<LinkTarget> linkOfReparseData(std::string_view data, bool folder) {
  if (data.size() < kHeader) return ErrorCode::PathFileAccessError;
  const std::uint32_t tag = longWord(data, 0);
  const std::size_t length = word(data, 4);
  if (length > data.size() - kHeader) return ErrorCode::PathFileAccessError;
  const std::string_view body = data.substr(kHeader, length);
  LinkTarget link;
  std::size_t fields = 0;
  bool relative = false;
  if (tag == kTagSymlink) {
    fields = kSymlinkFields;
    if (body.size() < fields) return ErrorCode::PathFileAccessError;
    relative = (longWord(body, 8) & kSymlinkRelative) != 0;
    link.kind = folder ? LinkTarget::Kind::SymbolicFolder : LinkTarget::Kind::Symbolic;
  } else if (tag == kTagMountPoint) {
    fields = kMountPointFields;
    if (body.size() < fields) return ErrorCode::PathFileAccessError;
    link.kind = LinkTarget::Kind::Junction;
  } else {
    return ErrorCode::PathFileAccessError;
  }
  std::wstring substitute;
  if (!nameAt(body.substr(fields), word(body, 0), word(body, 2), substitute)) return ErrorCode::PathFileAccessError;
  Result<std::wstring> target = targetOfSubstituteName(substitute, relative);
  if (!target) return target.code();
  if (!toUtf8(*target, link.target)) return ErrorCode::BadFileName;
  return link;
}

Result<std::string> junctionData(std::wstring_view target) {
  std::wstring substitute;
  std::wstring_view print;
  if (startsWith(target, L"\\??\\")) {
    substitute = target;
  } else if (startsWith(target, L"\\\\?\\")) {
    substitute = L"\\??\\" + std::wstring(target.substr(4));
  } else if (startsWith(target, L"\\\\") && target.size() > 2 && target[2] != L'.' && target[2] != L'?') {
    substitute = L"\\??\\UNC\\" + std::wstring(target.substr(2));
    print = target;
  } else if (target.size() >= 3 && isLetter(target[0]) && target[1] == L':' && target[2] == L'\\') {
    substitute = L"\\??\\" + std::wstring(target);
    print = target;
  } else {
    // A junction names a place from the top; there is no relative one.
    return ErrorCode::InvalidArgument;
  }
  if (substitute.size() == 4 || substitute.find(L'\0') != std::wstring::npos) return ErrorCode::InvalidArgument;
  const std::size_t namesBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  if (kHeader + kMountPointFields + namesBytes > kMaxReparseData) return ErrorCode::InvalidArgument;
  std::string data;
  const std::uint32_t tag = kTagMountPoint;
  data.append(reinterpret_cast<const char*>(&tag), sizeof tag);
  putWord(data, static_cast<std::uint16_t>(kMountPointFields + namesBytes));
  putWord(data, 0);
  const auto substituteBytes = static_cast<std::uint16_t>(substitute.size() * sizeof(wchar_t));
  putWord(data, 0);
  putWord(data, substituteBytes);
  putWord(data, static_cast<std::uint16_t>(substituteBytes + sizeof(wchar_t)));
  putWord(data, static_cast<std::uint16_t>(print.size() * sizeof(wchar_t)));
  putName(data, substitute);
  putName(data, print);
  return data;
}

}  // namespace drivemend::win32
