// drivemend-cli: the window's logic without a window.

#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "arguments.h"
#include "commands.h"
#include "console.h"
#include "output.h"

using namespace drivemend::cli;

namespace {

int dispatch(const Invocation& inv) {
  if (inv.version) {
    std::printf("%s %s\n", inv.program.c_str(), DRIVEMEND_VERSION);
    return exit_code::Ok;
  }
  if (inv.command.empty()) {
    if (inv.help) {
      std::fputs(overviewHelp(inv.program).c_str(), stdout);
      return exit_code::Ok;
    }
    // An option given where a command belongs is the likelier mistake.
    if (!inv.flags.empty()) {
      return fail(inv.program, "", "unknown option " + quoteInput(*inv.flags.begin()) + " (try '" + inv.program +
                                       " --help')",
                  exit_code::Usage);
    }
    return fail(inv.program, "", "no command given (try '" + inv.program + " --help')", exit_code::Usage);
  }
  const Command* command = findCommand(inv.command);
  if (!command) {
    return fail(inv.program, "", "unknown command " + quoteInput(inv.command) + " (try '" + inv.program + " --help')",
                exit_code::Usage);
  }
  if (inv.help) {
    std::fputs(commandHelp(inv.program, *command).c_str(), stdout);
    return exit_code::Ok;
  }
  Context context(inv);
  for (const std::string& flag : inv.flags) {
    bool known = false;
    for (const std::string& allowed : command->flags) known = known || flag == allowed;
    if (!known) return context.fail("unknown option " + quoteInput(flag), exit_code::Usage);
  }
  const int operands = static_cast<int>(inv.operands.size());
  if (operands < command->minOperands) {
    return context.fail(std::string("missing ") + command->synopsis + " (usage: " + command->name + " " +
                            command->synopsis + ")",
                        exit_code::Usage);
  }
  if (operands > command->maxOperands) {
    return context.fail("unexpected operand " + quoteInput(inv.operands[static_cast<std::size_t>(command->maxOperands)]),
                        exit_code::Usage);
  }
  return command->run(context);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // One short run: memory freed stays with the program for what comes next
  // rather than going back to the system and being faulted in afresh, page
  // by page (the virus list's file is read, parsed and let go, then its
  // index is built: a full list is some 300 pages, each fault costing more
  // than the work done on the page).
  (void)::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  (void)::mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
  const std::vector<std::string> words = startConsole(argc, argv);
  ParsedArguments parsed = parseArguments(words);
  if (!parsed.error.empty()) return fail(parsed.invocation.program, parsed.invocation.command, parsed.error, exit_code::Usage);
  const int code = dispatch(parsed.invocation);
  // Output that could not be written (a full disk, a closed pipe) is work
  // not done.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write the output\n", parsed.invocation.program.c_str());
    return code == exit_code::Ok ? exit_code::Failed : code;
  }
  return code;
}
