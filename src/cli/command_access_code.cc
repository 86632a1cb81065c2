// set-access-code: the virus list editor's code, read from standard input.

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "drivemend/core/access_code.h"
#include "output.h"

namespace drivemend::cli {

namespace {

// Typing on a terminal shows nothing, as for a password; the terminal gets
// its echo back whatever happens after.
class HiddenTyping {
 public:
  // TCSANOW: a code typed ahead, before the echo went off, is kept.
  HiddenTyping() {
    if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &m_saved) != 0) return;
    termios quiet = m_saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    m_active = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
    if (m_active) {
      std::fputs("Access code (three digits): ", stderr);
      std::fflush(stderr);
    }
  }
  ~HiddenTyping() {
    if (!m_active) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
    std::fputs("\n", stderr);
  }

 private:
  termios m_saved {};
  bool m_active = false;
};

}  // namespace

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
    return context.fail("cannot store the code in " + platform.env.programFolder() + "/drivemend.conf: " +
                            errorText(stored.code()),
                        exit_code::Failed);
  }
  std::fputs("access code stored\n", stdout);
  return exit_code::Ok;
}

}  // namespace drivemend::cli
