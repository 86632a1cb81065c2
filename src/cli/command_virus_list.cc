// virus-list: the editor's operations on the list file, without the editor.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "commands.h"
#include "drivemend/core/number_text.h"
#include "drivemend/core/virus_list.h"
#include "drivemend/core/virus_list_sort.h"
#include "drivemend/platform/utf8.h"
#include "output.h"

namespace drivemend::cli {

namespace {

std::string listFileShown(const Environment& env) { return shownProgramFile(env.programFolder(), "VS\\VS.exe"); }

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

// One entry a line, three fields a line: every control character (a tab,
// a line end, a NUL, the C1 ones that terminals act on) and the backslash
// that introduces the escapes are written as escapes, so no name can end
// the listing, split a line or shift a column.
std::string shownField(const std::string& text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8At(text, pos);
    char escaped[12];
    if (!step.valid) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(text[pos])));
      out += escaped;
    } else if (step.codePoint == '\\') {
      out += "\\\\";
    } else if (step.codePoint < 0x20 || step.codePoint == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(step.codePoint));
      out += escaped;
    } else if (step.codePoint >= 0x80 && step.codePoint <= 0x9F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(step.codePoint));
      out += escaped;
    } else {
      out.append(text, pos, step.length);
    }
    pos += step.length;
  }
  return out;
}

int show(Context& context, FileSystem& fs, const Environment& env) {
  // A save replaces the file in one step, so a read sees one whole list or
  // the other; the read is still made under the lock, so that it never
  // holds the file at the moment a save replaces it.
  const Result<std::string> bytes = readVirusListFile(fs, env);
  const bool missing = !bytes && (bytes.code() == ErrorCode::FileNotFound || bytes.code() == ErrorCode::PathNotFound);
  if (!bytes && !missing) {
    return context.fail("cannot read the virus list file " + listFileShown(env) + ": " + errorText(bytes.code()),
                        exit_code::Failed);
  }
  const VirusListFile file = parseVirusListFile(bytes ? std::string_view(*bytes) : std::string_view(), env.codePage());
  std::string out;
  for (int i = 0; i < file.list.size(); ++i)
    out += std::to_string(i) + "\t" + shownField(file.list.name(i)) + "\t" + shownField(file.list.sizeText(i)) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (!file.unread.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "%s: virus-list: the file goes on after these %d entries; drivemend reads no more than that and "
                 "keeps the rest of the file unchanged\n",
                 context.inv().program.c_str(), VirusList::kMaxEntries);
  }
  return exit_code::Ok;
}

// The edit, under the file's lock from the read to the write, so that
// edits made at the same moment all land. refusal holds the message of an
// edit that cannot be made; the file is then left alone.
struct Refusal {
  std::string message;
  int code = exit_code::Ok;
};

int save(Context& context, FileSystem& fs, const Environment& env,
         const std::function<bool(VirusList&, Refusal&)>& edit) {
  Refusal refusal;
  const ListFileOutcome saved = editVirusListFile(fs, env, [&](VirusList& list) { return edit(list, refusal); });
  if (!saved) {
    // A lock that cannot be taken is a folder that cannot be written.
    const char* verb = saved.failed == ListFileOutcome::Step::Read ? "read" : "write";
    return context.fail(std::string("cannot ") + verb + " the virus list file " + listFileShown(env) + ": " +
                            errorText(saved.code),
                        exit_code::Failed);
  }
  if (refusal.code != exit_code::Ok) return context.fail(refusal.message, refusal.code);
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

  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  Platform platform = host->platform();

  if (action == "show") return show(context, platform.fs, platform.env);
  if (action == "sort") {
    return save(context, platform.fs, platform.env, [](VirusList& list, Refusal&) {
      sortVirusList(list);
      return true;
    });
  }
  if (action == "remove") {
    const std::string& operand = operands[1];
    return save(context, platform.fs, platform.env, [&operand](VirusList& list, Refusal& refusal) {
      const std::optional<int> index = parseIndex(operand);
      if (!index || *index >= list.size()) {
        refusal = {"no entry " + quoteInput(operand) + " to remove (the list has " + std::to_string(list.size()) +
                       " entries, from 0)",
                   exit_code::Usage};
        return false;
      }
      list.removeAt(*index);
      return true;
    });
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
  const std::string sizeText = numberText(readNumber(size), platform.env.decimalSeparator());
  return save(context, platform.fs, platform.env, [&](VirusList& list, Refusal& refusal) {
    if (list.append(name, sizeText)) return true;
    refusal = {"the list is full (" + std::to_string(VirusList::kMaxEntries) + " entries)", exit_code::Failed};
    return false;
  });
}

}  // namespace drivemend::cli
