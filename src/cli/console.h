#pragma once
// What drivemend-cli needs of its terminal, on each system.

#include <string>
#include <vector>

namespace drivemend::cli {

// The command line's words in UTF-8 (on Windows from the wide command
// line: the ANSI one would have lost what the code page cannot show), and
// the console set up for UTF-8 output.
std::vector<std::string> startConsole(int argc, char** argv);

// Whether standard error is a terminal, for the progress line.
bool stderrIsTerminal();

// Typing on a terminal shows nothing while this lives, as for a password,
// and the prompt is shown; the terminal gets its echo back whatever happens
// after. Standard input that is no terminal is read as it is.
class HiddenTyping {
 public:
  HiddenTyping();
  ~HiddenTyping();
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;

 private:
  struct Saved;
  Saved* m_saved = nullptr;
};

}  // namespace drivemend::cli
