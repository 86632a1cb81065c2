// A journal line on any bytes: journals live in the program folder, where a
// crash, a full disk or a hand cuts them short or spoils them, and undo
// reads them back. Whatever the line, it is read or refused; a line the
// program writes itself reads back as the object it was written from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drivemend/safety/change.h"
#include "drivemend/safety/flat_json.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using drivemend::fuzz::check;
  using drivemend::safety::Change;
  using drivemend::safety::FlatObject;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (std::optional<FlatObject> line = FlatObject::parse(bytes)) {
    check(FlatObject::parse(line->line()).has_value(), "a line read is written back readable");
    if (std::optional<Change> change = Change::fromObject(*line)) {
      const std::string again = change->toObject().line();
      std::optional<FlatObject> reread = FlatObject::parse(again);
      check(reread.has_value(), "a change's line reads back");
      std::optional<Change> same = Change::fromObject(*reread);
      check(same.has_value() && same->toObject().line() == again, "a change's line reads back as the same change");
    }
  }
  // Any bytes as a path: written and read back unchanged.
  FlatObject o;
  o.set("path", std::string(bytes));
  std::optional<FlatObject> back = FlatObject::parse(o.line());
  check(back.has_value() && back->text("path") == bytes, "any text survives a line");
  return 0;
}
