#pragma once
// The access code of the virus list editor. It is a setting, never part of
// the program: kept as a salted, deliberately slow hash in a settings file
// in the program folder, checked through the hashing library's own verify
// call, and never written, shown or logged in the clear.

#include <string>
#include <string_view>

#include "drivemend/core/settings.h"
#include "drivemend/platform/environment.h"
#include "drivemend/platform/file_system.h"

namespace drivemend {

// True for exactly three decimal digits.
bool isValidAccessCode(std::string_view code);

class AccessCode {
 public:
  // The stored code, or none (then nothing matches) when the settings file
  // is missing or holds no code.
  static AccessCode load(FileSystem& fs, const Environment& env);

  // Hashes and stores a new code. Refuses anything but three decimal digits
  // (InvalidArgument) and reports a settings file that cannot be written.
  static Status store(FileSystem& fs, const Environment& env, std::string_view code);

  bool isSet() const { return !m_hash.empty(); }
  bool matches(std::string_view typed) const;

 private:
  std::string m_hash;
};

}  // namespace drivemend
