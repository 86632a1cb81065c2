/*
 * Hands the arguments through unchanged and turns terminal echo off for the lifetime of one
 * object.
 */
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "../console.h"

namespace drivemend::cli {

std::vector<std::string> startConsole(int argc, char** argv) { return {argv, argv + argc}; }

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

struct HiddenTyping::Saved {
  termios mode{};
};

// TCSANOW: a code typed ahead, before the echo went off, is kept.
HiddenTyping::HiddenTyping() {
  termios saved{};
  // On each early return m_saved stays null, which tells the destructor to restore and print
  // nothing.
  if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return;
  m_saved = new Saved{saved};
  std::fputs("Access code (three digits): ", stderr);
  std::fflush(stderr);
}

HiddenTyping::~HiddenTyping() {
  if (!m_saved) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &m_saved->mode);
  delete m_saved;
  // The Enter that ended the code was not echoed, so the line is ended here.
  std::fputs("\n", stderr);
}

}  // namespace drivemend::cli
