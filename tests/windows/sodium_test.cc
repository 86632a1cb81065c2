// The Windows build's libsodium is built here from Debian's source by our
// own recipe (scripts/windows-deps.sh), not taken from a package: these
// check that what came out hashes the access code as the Linux build does.
// A hash is only checked against what the same library computes, so a
// library built wrongly (a miscompiled SIMD path of the hash, a random
// source that repeats) would pass a test that only compared it with itself.

#include <sodium.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The access code's hash parameters (src/core/access_code.cc).
constexpr unsigned long long kOpsLimit = 3;
constexpr std::size_t kMemLimit = std::size_t{32} << 20;

std::string hashOf(const std::string& code) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, code.data(), code.size(), kOpsLimit, kMemLimit) != 0) return "";
  return hash;
}

bool verifies(const std::string& hash, const std::string& code) {
  return crypto_pwhash_str_verify(hash.c_str(), code.data(), code.size()) == 0;
}

class WindowsSodium : public testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }
};

// The settings file lives in the program folder, which can sit on a stick
// that goes from a Linux machine to a Windows one.
TEST_F(WindowsSodium, ChecksAHashTheLinuxBuildMade) {
  const std::string fromLinux =
      "$argon2id$v=19$m=32768,t=3,p=1$PqzVPAUBoLaq3ldz7173ig$A3tn927c7k093c052jSYU/W41xTPLKsDDe2Es1YMzX0";
  EXPECT_TRUE(verifies(fromLinux, "123"));
  EXPECT_FALSE(verifies(fromLinux, "124"));
  EXPECT_FALSE(verifies(fromLinux, ""));
}

TEST_F(WindowsSodium, HashesWithAFreshSaltEachTime) {
  const std::string first = hashOf("123");
  const std::string second = hashOf("123");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("$argon2id$v=19$m=32768,t=3,p=1$", 0), 0u) << first;
  EXPECT_TRUE(verifies(first, "123"));
  EXPECT_TRUE(verifies(second, "123"));
  EXPECT_FALSE(verifies(first, "321"));
}

}  // namespace
