#pragma once
// The registry for the host check: keys opened in the view asked for, values
// read and written as stored, and the key's own name in the kernel, which
// tells two views that are one key from two that are not.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "drivemend/platform/host_autostarts.h"

namespace drivemend::win32 {

// A key held open that closes itself.
class RegistryHandle {
 public:
  RegistryHandle() = default;
  explicit RegistryHandle(HKEY key) : m_key(key) {}
  ~RegistryHandle() {
    if (m_key) ::RegCloseKey(m_key);
  }
  RegistryHandle(RegistryHandle&& o) noexcept : m_key(o.m_key) { o.m_key = nullptr; }
  RegistryHandle& operator=(RegistryHandle&&) = delete;
  RegistryHandle(const RegistryHandle&) = delete;
  RegistryHandle& operator=(const RegistryHandle&) = delete;
  HKEY get() const { return m_key; }
  explicit operator bool() const { return m_key != nullptr; }

 private:
  HKEY m_key = nullptr;
};

// Opens the key for access (KEY_READ, KEY_SET_VALUE) in its view; the error
// of RegOpenKeyExW otherwise.
Result<RegistryHandle> openKey(const RegistryKey& key, REGSAM access);

struct NamedValue {
  std::string name;
  RegistryData data;
};
// Every value of the key, as stored (RegEnumValueW).
std::vector<NamedValue> keyValues(HKEY key);

// The key as the kernel names it ("\REGISTRY\MACHINE\SOFTWARE\WOW6432Node\..."),
// "" when NtQueryKey will not tell.
std::string kernelName(HKEY key);

// A string value's text (REG_SZ, REG_EXPAND_SZ) in UTF-8 without its NULs.
std::string registryText(const RegistryData& data);

Result<std::optional<RegistryData>> readRegistryValue(const RegistryKey& key, const std::string& name);
Status writeRegistryValue(const RegistryKey& key, const std::string& name, const RegistryData& data);
Status deleteRegistryValue(const RegistryKey& key, const std::string& name);
Status mayChangeKey(const RegistryKey& key);

}  // namespace drivemend::win32
