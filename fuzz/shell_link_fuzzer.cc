// A shortcut file on any bytes: the malware writes them, and every one a
// scan deletes is read first. Whatever the bytes, the reader gives a
// shortcut or a reason, never both; every text it gives is UTF-8, since it
// goes into reports, JSON and the journal.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "drivemend/core/shell_link.h"
#include "drivemend/platform/utf8.h"
#include "fuzz_check.h"
#include "iconv_code_page.h"
#include "unicode_text.h"

namespace {

using drivemend::isValidUtf8;
using drivemend::fuzz::check;

const drivemend::CodePage& codePage() {
  static const std::unique_ptr<drivemend::posix::CaseMapper> cases = drivemend::posix::CaseMapper::create();
  static const std::unique_ptr<drivemend::posix::IconvCodePage> page = [] {
    check(cases != nullptr, "the C library has a UTF-8 locale");
    std::unique_ptr<drivemend::posix::IconvCodePage> made =
        drivemend::posix::IconvCodePage::create("windows-1256", *cases);
    check(made != nullptr, "iconv knows the code page");
    return made;
  }();
  return *page;
}

void checkText(const std::optional<std::string>& text) {
  check(!text || isValidUtf8(*text), "every string is UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const drivemend::ShellLinkRead read = drivemend::readShellLink(bytes, codePage());
  if (!read) {
    check(!read.error.what.empty(), "an unreadable shortcut says why");
    return 0;
  }
  const drivemend::ShellLink& link = *read.link;
  check(link.header.HeaderSize == drivemend::kShellLinkHeaderSize, "only a shell link's header is read");
  check(isValidUtf8(link.target()), "the target is UTF-8");
  const drivemend::StringData& s = link.stringData;
  for (const auto* text : {&s.NAME_STRING, &s.RELATIVE_PATH, &s.WORKING_DIR, &s.COMMAND_LINE_ARGUMENTS,
                           &s.ICON_LOCATION, &link.EnvironmentTarget}) {
    checkText(*text);
  }
  if (link.linkInfo) {
    check(isValidUtf8(link.linkInfo->LocalBasePath) && isValidUtf8(link.linkInfo->CommonPathSuffix),
          "link info paths are UTF-8");
    checkText(link.linkInfo->LocalBasePathUnicode);
    checkText(link.linkInfo->CommonPathSuffixUnicode);
  }
  return 0;
}
