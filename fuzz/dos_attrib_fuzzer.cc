// The user.DOSATTRIB reader on any value: Samba, Wine and other programs
// write it, and a drive carries it from machine to machine. Whatever the
// bytes, it answers or says it cannot; and the value the program writes
// itself ("0x%x", with or without the NUL that Samba puts after it) reads
// back as the bits it was written from.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "dos_attributes.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using drivemend::fuzz::check;
  const std::string_view blob(reinterpret_cast<const char*>(data), size);
  (void)drivemend::posix::parseDosAttrib(blob);

  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < size && i < 4; ++i) bits |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  char text[16];
  const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
  const std::string written(text, static_cast<std::size_t>(length));
  check(drivemend::posix::parseDosAttrib(written) == bits, "the hex text reads back");
  check(drivemend::posix::parseDosAttrib(written + std::string(1, '\0')) == bits, "the hex text and its NUL read back");
  return 0;
}
