#pragma once
// The program folder, the clock, the fixed pseudo-random sequence, the
// user's decimal separator and the code page, on Windows.

#include <functional>
#include <string>

#include "../random_sequence.h"
#include "drivemend/platform/environment.h"

namespace drivemend::win32 {

class Win32Environment final : public Environment {
 public:
  Win32Environment(std::string programFolder, char decimalSeparator, const CodePage& codePage)
      : m_programFolder(std::move(programFolder)), m_decimalSeparator(decimalSeparator), m_codePage(codePage) {}

  std::string programFolder() const override { return m_programFolder; }
  double secondsSinceMidnight() const override;
  double random() override { return m_randomSource ? m_randomSource() : m_sequence.next(); }
  char decimalSeparator() const override { return m_decimalSeparator; }
  const CodePage& codePage() const override { return m_codePage; }

  void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
  void setRandomSource(std::function<double()> source) { m_randomSource = std::move(source); }

 private:
  std::string m_programFolder;
  char m_decimalSeparator;
  const CodePage& m_codePage;
  RandomSequence m_sequence;
  std::function<double()> m_clock;
  std::function<double()> m_randomSource;
};

struct ProgramFolderChoice {
  std::string folder;  // an extended path ("\\?\C:\..."), no trailing "\"
  std::string error;   // "" when the folder can be used
};

// Where the program keeps its files: home when given, else DRIVEMEND_HOME,
// else the executable's folder when files can be made there, else
// %LOCALAPPDATA%\drivemend (made when missing). The folder must be a full
// path (a drive's or a share's), not a drive's root, and neither it nor
// the list folder, the list file or the settings file in it may be a link
// or, where the file system keeps access rights, changeable by an account
// other than the user, the system or the administrators (the executable's
// folder is then passed over for %LOCALAPPDATA%\drivemend).
ProgramFolderChoice chooseProgramFolder(const std::string& home);
// The folder as the program names it: the extended path of a full path
// ("C:\Tools" gives "\\?\C:\Tools"); "" with the reason in error for a path
// that is not full or names a drive's root.
std::string programFolderPath(const std::string& folder, std::string& error);
// The user's decimal separator (GetLocaleInfoEx).
char userDecimalSeparator();

}  // namespace drivemend::win32
