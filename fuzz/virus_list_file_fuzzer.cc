// The virus list file reader on any bytes. The first byte picks the code
// page the file is read in (its value modulo the number of pages, so that
// "0" to "3" pick them in a seed that stays readable); the rest is the file.
//
// Whatever the bytes, some list comes out, and it is the very list that a
// save of it loads back: a list that changes on its way through the file
// loses the user's entries one save at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "drivemend/core/virus_list.h"
#include "fuzz_check.h"
#include "iconv_code_page.h"
#include "unicode_text.h"

namespace {

using drivemend::fuzz::check;
using drivemend::posix::CaseMapper;
using drivemend::posix::IconvCodePage;

// The default page, one with undefined bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D), one with a single undefined byte (0x98), and the DOS page whose
// every byte is a character.
constexpr std::array<const char*, 4> kPages = {"windows-1256", "windows-1252", "windows-1251", "CP437"};

const drivemend::CodePage& codePage(std::uint8_t pick) {
  static const std::unique_ptr<CaseMapper> cases = CaseMapper::create();
  static const std::array<std::unique_ptr<IconvCodePage>, kPages.size()> pages = [] {
    check(cases != nullptr, "the C library has a UTF-8 locale");
    std::array<std::unique_ptr<IconvCodePage>, kPages.size()> made;
    for (std::size_t i = 0; i < kPages.size(); ++i) {
      made[i] = IconvCodePage::create(kPages[i], *cases);
      check(made[i] != nullptr, "iconv knows the code page");
    }
    return made;
  }();
  return *pages[pick % pages.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const drivemend::CodePage& page = codePage(size ? data[0] : 0);
  const std::string_view bytes =
      size ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string_view();

  const drivemend::VirusList list = drivemend::parseVirusList(bytes, page);
  check(list.size() >= 1, "a file always loads as at least one entry");
  check(list.size() <= drivemend::VirusList::kMaxEntries, "the list never outgrows its controls");
  check(list.names().size() == list.sizes().size(), "names and sizes stay paired");

  const drivemend::VirusList reloaded = drivemend::parseVirusList(drivemend::formatVirusList(list, page), page);
  check(reloaded == list, "a saved list loads back as the same list");
  return 0;
}
