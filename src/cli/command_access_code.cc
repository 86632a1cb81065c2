// set-access-code: the virus list editor's code, read from standard input.

#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "console.h"
#include "drivemend/core/access_code.h"
#include "output.h"

namespace drivemend::cli {

int runSetAccessCode(Context& context) {
  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  std::string code;
  bool read = false;
  {
    HiddenTyping hidden;
    read = static_cast<bool>(std::getline(std::cin, code));
  }
  if (!read && code.empty()) return context.fail("no code on standard input", exit_code::Usage);
  if (!code.empty() && code.back() == '\r') code.pop_back();
  // The message never repeats what was typed: it may be a near miss of the
  // real code.
  if (!isValidAccessCode(code)) {
    return context.fail("the code read from standard input is not three decimal digits", exit_code::Usage);
  }
  Platform platform = host->platform();
  if (const Status stored = AccessCode::store(platform.fs, platform.env, code); !stored) {
    return context.fail("cannot store the code in " + shownProgramFile(platform.env.programFolder(), "drivemend.conf") + ": " +
                            errorText(stored.code()),
                        exit_code::Failed);
  }
  std::fputs("access code stored\n", stdout);
  return exit_code::Ok;
}

}  // namespace drivemend::cli
