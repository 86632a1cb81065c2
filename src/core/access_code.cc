#include "drivemend/core/access_code.h"

#include "drivemend/core/settings_file.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace drivemend {

namespace {

constexpr std::string_view kKey = "access-code-hash=";

// Verifying costs the memory the hash was made with, on top of the open
// window; libsodium's interactive preset (64 MiB) took the window past
// 100 MiB when the editor opened. Half of it, with one more pass, keeps the
// check about as slow for a guesser (and the code has three digits anyway).
constexpr unsigned long long kOpsLimit = 3;
constexpr std::size_t kMemLimit = std::size_t{32} << 20;

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::string settingsPath(const Environment& env) { return env.programFolder() + "\\drivemend.conf"; }

bool isValidAccessCode(std::string_view code) {
  return code.size() == 3 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

AccessCode AccessCode::load(FileSystem& fs, const Environment& env) {
  AccessCode code;
  auto text = fs.readFile(settingsPath(env));
  if (!text) return code;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kKey.size()) == kKey) code.m_hash = std::string(line.substr(kKey.size()));
  }
  return code;
}

Status AccessCode::store(FileSystem& fs, const Environment& env, std::string_view code) {
  if (!isValidAccessCode(code) || !sodiumReady()) return ErrorCode::InvalidArgument;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, code.data(), code.size(), kOpsLimit, kMemLimit) != 0)
    return ErrorCode::InvalidArgument;
  // The other settings of the file stay.
  return writeSetting(fs, env, kKey.substr(0, kKey.size() - 1), hash);
}

bool AccessCode::matches(std::string_view typed) const {
  if (m_hash.empty() || !sodiumReady()) return false;
  // The stored text must be NUL-terminated for the verify call.
  const std::string hash = m_hash;
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace drivemend
