#include "win32_registry.h"

#include <cstring>
#include <cwctype>

#include "wide_text.h"
#include "win32_error.h"

namespace drivemend::win32 {

namespace {

HKEY rootOf(const std::string& hive) { return hive == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

REGSAM viewOf(const RegistryKey& key) {
  if (key.view == 32) return KEY_WOW64_32KEY;
  return KEY_WOW64_64KEY;
}

ErrorCode registryError(LONG error) {
  if (error == ERROR_FILE_NOT_FOUND) return ErrorCode::FileNotFound;
  return errorFromWin32(static_cast<DWORD>(error));
}

// The folder of a key ("a\b" of "a\b\c"), "" for one below the root.
std::string parentOf(const std::string& path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? "" : path.substr(0, cut);
}

}  // namespace

Result<RegistryHandle> openKey(const RegistryKey& key, REGSAM access) {
  std::wstring path;
  if (!toWide(key.path, path)) return ErrorCode::BadFileName;
  HKEY opened = nullptr;
  const LONG error = ::RegOpenKeyExW(rootOf(key.hive), path.c_str(), 0, access | viewOf(key), &opened);
  if (error != ERROR_SUCCESS) return registryError(error);
  return RegistryHandle(opened);
}

std::vector<NamedValue> keyValues(HKEY key) {
  std::vector<NamedValue> out;
  DWORD longestName = 0;
  DWORD longestData = 0;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return out;
  }
  std::wstring name(longestName + 1, L'\0');
  std::string data(longestData + 2, '\0');
  for (DWORD i = 0;; ++i) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataLength = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG error = ::RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type,
                                       reinterpret_cast<BYTE*>(data.data()), &dataLength);
    if (error == ERROR_NO_MORE_ITEMS) break;
    // A value written meanwhile that is longer than the key said: asked
    // again with room for it.
    if (error == ERROR_MORE_DATA) {
      name.resize(name.size() * 2 + 256);
      data.resize(data.size() * 2 + 256);
      --i;
      continue;
    }
    if (error != ERROR_SUCCESS) break;
    std::string utf8Name;
    if (!toUtf8(std::wstring_view(name.data(), nameLength), utf8Name)) continue;
    out.push_back({utf8Name, RegistryData{type, data.substr(0, dataLength)}});
  }
  return out;
}

std::string kernelName(HKEY key) {
  using NtQueryKeyFn = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
  static const auto query = reinterpret_cast<NtQueryKeyFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryKey")));
  if (!query) return "";
  // KEY_NAME_INFORMATION: a byte length, then the name in UTF-16.
  std::vector<ULONG> buffer(1024);
  ULONG length = 0;
  constexpr int kKeyNameInformation = 3;
  if (query(key, kKeyNameInformation, buffer.data(), static_cast<ULONG>(buffer.size() * sizeof(ULONG)), &length) != 0) {
    return "";
  }
  const ULONG bytes = buffer[0];
  if (bytes > (buffer.size() - 1) * sizeof(ULONG)) return "";
  std::wstring name(reinterpret_cast<const wchar_t*>(buffer.data() + 1), bytes / sizeof(wchar_t));
  for (wchar_t& c : name) c = static_cast<wchar_t>(::towupper(c));
  return utf8(name);
}

std::string registryText(const RegistryData& data) {
  if (data.type != registry_type::String && data.type != registry_type::ExpandString) return "";
  std::wstring text(data.bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), data.bytes.data(), text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return utf8(text);
}

Result<std::optional<RegistryData>> readRegistryValue(const RegistryKey& key, const std::string& name) {
  Result<RegistryHandle> opened = openKey(key, KEY_QUERY_VALUE);
  if (!opened) {
    if (opened.code() == ErrorCode::FileNotFound) return std::optional<RegistryData>();
    return opened.code();
  }
  std::wstring wideName;
  if (!toWide(name, wideName)) return ErrorCode::BadFileName;
  DWORD type = 0;
  DWORD length = 0;
  LONG error = ::RegQueryValueExW(opened->get(), wideName.c_str(), nullptr, &type, nullptr, &length);
  if (error == ERROR_FILE_NOT_FOUND) return std::optional<RegistryData>();
  if (error != ERROR_SUCCESS) return registryError(error);
  std::string bytes(length, '\0');
  error = ::RegQueryValueExW(opened->get(), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                             &length);
  if (error != ERROR_SUCCESS) return registryError(error);
  bytes.resize(length);
  return std::optional<RegistryData>(RegistryData{type, bytes});
}

Status writeRegistryValue(const RegistryKey& key, const std::string& name, const RegistryData& data) {
  std::wstring path;
  std::wstring wideName;
  if (!toWide(key.path, path) || !toWide(name, wideName)) return ErrorCode::BadFileName;
  HKEY opened = nullptr;
  LONG error = ::RegCreateKeyExW(rootOf(key.hive), path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | viewOf(key), nullptr,
                                 &opened, nullptr);
  if (error != ERROR_SUCCESS) return registryError(error);
  RegistryHandle held(opened);
  error = ::RegSetValueExW(opened, wideName.c_str(), 0, data.type, reinterpret_cast<const BYTE*>(data.bytes.data()),
                           static_cast<DWORD>(data.bytes.size()));
  if (error != ERROR_SUCCESS) return registryError(error);
  return Status::ok();
}

Status deleteRegistryValue(const RegistryKey& key, const std::string& name) {
  Result<RegistryHandle> opened = openKey(key, KEY_SET_VALUE);
  if (!opened) return opened.code();
  std::wstring wideName;
  if (!toWide(name, wideName)) return ErrorCode::BadFileName;
  const LONG error = ::RegDeleteValueW(opened->get(), wideName.c_str());
  if (error != ERROR_SUCCESS) return registryError(error);
  return Status::ok();
}

Status mayChangeKey(const RegistryKey& key) {
  // A key that is missing is made in the nearest one there is.
  RegistryKey at = key;
  for (;;) {
    Result<RegistryHandle> opened = openKey(at, at.path == key.path ? KEY_SET_VALUE : KEY_CREATE_SUB_KEY);
    if (opened) return Status::ok();
    if (opened.code() != ErrorCode::FileNotFound || at.path.empty()) return opened.code();
    at.path = parentOf(at.path);
  }
}

}  // namespace drivemend::win32
