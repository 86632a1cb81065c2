#pragma once
// The environment of either system: the program folder, the clock, the
// fixed pseudo-random sequence, the user's decimal separator and the code
// page. Only the clock is asked of the system, through the backend's own
// reading of the local time.

#include <functional>
#include <string>

#include "drivemend/platform/environment.h"
#include "random_sequence.h"

namespace drivemend {

class HostEnvironment final : public Environment {
 public:
  // localClock: the seconds since the local midnight, as the system tells
  // them.
  HostEnvironment(std::string programFolder, char decimalSeparator, const CodePage& codePage, double (*localClock)())
      : m_programFolder(std::move(programFolder)),
        m_decimalSeparator(decimalSeparator),
        m_codePage(codePage),
        m_localClock(localClock) {}

  std::string programFolder() const override { return m_programFolder; }
  double secondsSinceMidnight() const override { return m_clock ? m_clock() : m_localClock(); }
  double random() override { return m_randomSource ? m_randomSource() : m_sequence.next(); }
  char decimalSeparator() const override { return m_decimalSeparator; }
  const CodePage& codePage() const override { return m_codePage; }

  // Fixed sources of time and chance, for tests that need them.
  void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
  void setRandomSource(std::function<double()> source) { m_randomSource = std::move(source); }

 private:
  std::string m_programFolder;
  char m_decimalSeparator;
  const CodePage& m_codePage;
  double (*m_localClock)();
  RandomSequence m_sequence;
  std::function<double()> m_clock;
  std::function<double()> m_randomSource;
};

}  // namespace drivemend
