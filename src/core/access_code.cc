#include "drivemend/core/access_code.h"

#include "drivemend/core/settings.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace drivemend {

namespace {

constexpr std::string_view kKey = "access-code-hash";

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

bool isValidAccessCode(std::string_view code) {
  return code.size() == 3 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

AccessCode AccessCode::load(FileSystem& fs, const Environment& env) {
  AccessCode code;
  if (auto hash = readSetting(fs, env, kKey)) code.m_hash = std::move(*hash);
  return code;
}

Status AccessCode::store(FileSystem& fs, const Environment& env, std::string_view code) {
  if (!isValidAccessCode(code) || !sodiumReady()) return ErrorCode::InvalidArgument;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, code.data(), code.size(), kOpsLimit, kMemLimit) != 0)
    return ErrorCode::InvalidArgument;
  return storeSetting(fs, env, kKey, hash);
}

bool AccessCode::matches(std::string_view typed) const {
  if (m_hash.empty() || !sodiumReady()) return false;
  // The stored text must be NUL-terminated for the verify call.
  const std::string hash = m_hash;
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace drivemend
