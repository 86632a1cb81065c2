// virus-list: the editor's operations on the list file, without the editor.

#include <algorithm>
#include <cstdio>
#include <string>

#include "commands.h"
#include "drivemend/core/number_text.h"
#include "drivemend/core/virus_list.h"
#include "drivemend/core/virus_list_sort.h"
#include "output.h"

namespace drivemend::cli {

namespace {

std::string listFileShown(const Environment& env) { return env.programFolder() + "/VS/VS.exe"; }

bool hasControlCharacter(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// A whole, non-negative decimal index of the list.
std::optional<int> parseIndex(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int show(const VirusList& list) {
  std::string out;
  for (int i = 0; i < list.size(); ++i)
    out += std::to_string(i) + "\t" + list.name(i) + "\t" + list.sizeText(i) + "\n";
  std::fputs(out.c_str(), stdout);
  return exit_code::Ok;
}

int save(Context& context, FileSystem& fs, const Environment& env, const VirusList& list) {
  if (const Status written = writeVirusListFile(fs, env, list); !written) {
    return context.fail("cannot write the virus list file " + listFileShown(env) + ": " + errorText(written.code()),
                        exit_code::Failed);
  }
  return exit_code::Ok;
}

}  // namespace

int runVirusList(Context& context) {
  const std::vector<std::string>& operands = context.inv().operands;
  const std::string action = operands.empty() ? "show" : operands[0];
  const std::size_t wanted = action == "add" ? 3 : action == "remove" ? 2 : 1;
  const std::size_t given = std::max<std::size_t>(operands.size(), 1);  // "show" may go unsaid
  if (action != "show" && action != "add" && action != "remove" && action != "sort") {
    return context.fail("unknown action " + quoteInput(action) + " (show, add NAME SIZE, remove INDEX or sort)",
                        exit_code::Usage);
  }
  if (given > wanted) return context.fail("unexpected operand " + quoteInput(operands[wanted]), exit_code::Usage);
  if (given < wanted) {
    return context.fail(action == "add" ? "add needs NAME and SIZE" : "remove needs INDEX", exit_code::Usage);
  }

  PosixPlatform* posix = context.platform();
  if (!posix) return exit_code::Usage;
  Platform platform = posix->platform();
  VirusList list = LoadVirusList(platform.fs, platform.env);

  if (action == "show") return show(list);
  if (action == "sort") {
    sortVirusList(list);
    return save(context, platform.fs, platform.env, list);
  }
  if (action == "remove") {
    const std::optional<int> index = parseIndex(operands[1]);
    if (!index || *index >= list.size()) {
      return context.fail("no entry " + quoteInput(operands[1]) + " to remove (the list has " + std::to_string(list.size()) +
                              " entries, from 0)",
                          exit_code::Usage);
    }
    list.removeAt(*index);
    return save(context, platform.fs, platform.env, list);
  }

  const std::string& name = operands[1];
  const std::string& size = operands[2];
  // A line break would split the entry in the file; an empty name would
  // stand for every name the search meets first.
  if (name.empty() || hasControlCharacter(name)) {
    return context.fail("the name " + quoteInput(name) + " cannot be a list entry", exit_code::Usage);
  }
  if (!platform.env.codePage().representable(name)) {
    return context.fail("the name " + quoteInput(name) + " has characters the code page " +
                            platform.env.codePage().name() + " cannot show",
                        exit_code::Usage);
  }
  // Read as the editor's ReName reads its size field, but a typo must not
  // turn into 0, the size that matches every file of that name.
  const std::optional<double> kilobytes = parseNumericText(size, '.');
  if (!kilobytes || *kilobytes < 0) {
    return context.fail("the size " + quoteInput(size) + " is not a size in kilobytes (2000 bytes: 2)", exit_code::Usage);
  }
  if (!list.append(name, numberText(readNumber(size), platform.env.decimalSeparator()))) {
    return context.fail("the list is full (" + std::to_string(VirusList::kMaxEntries) + " entries)",
                        exit_code::Failed);
  }
  return save(context, platform.fs, platform.env, list);
}

}  // namespace drivemend::cli
