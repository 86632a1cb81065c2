#pragma once
// The host check in the window, in words for any toolkit's message boxes:
// "Check this PC" from the menu, and the offer after a scan whose
// shortcuts started a payload that something on this PC runs too. Each
// asks before it removes anything, as undo does, and a removal is a host
// run that undo takes back.

#include <string>
#include <utility>
#include <vector>

#include "drivemend/platform/host_autostarts.h"
#include "drivemend/platform/platform.h"
#include "drivemend/safety/host_check_run.h"
#include "drivemend/safety/journaling_file_system.h"

namespace drivemend::safety {

// The words the window says the findings and questions in: its language
// (the places, the registry's names and the paths stay as they are).
struct HostWords {
  std::string reinfects, suspicious, hidesFiles;  // the classes
  std::string nothingFound;  // %1 how many entries were looked at
  std::string found;
  std::string removeNow;
  std::string afterScan;
  std::string removeFromPc;
  std::string whatRemoving;
  std::string nothingToRemove;
  std::string nothingRemoved;
  std::string done;
  std::string undoPutsBack;
  std::string leftForAdmin;
  std::string notRemoved;
  std::string andMore;  // %1 how many more
  std::string onTheStick;  // %1 a payload's path on the stick just scanned
  HostReasonWords reasons;
};

struct HostQuestion {
  bool ask = false;  // a Yes/No question; else only something to tell
  std::string text;
};

class HostOffer {
 public:
  // real: the machine without the window's journal (a removal is a run of
  // its own).
  HostOffer(Platform real, HostAutostarts& host, HostWords words)
      : m_real(real), m_host(host), m_words(std::move(words)) {}

  bool available() const { return m_host.supported(); }
  // The words of what comes next (the window's language may change).
  void setWords(HostWords words) { m_words = std::move(words); }

  // What the check finds, and whether to remove every flagged entry.
  HostQuestion checkNow();
  // After a scan: the payloads its deleted shortcuts started; asked only
  // when something on this PC runs one of them.
  HostQuestion afterScan(const std::vector<DeletedShortcut>& shortcuts);
  // Removes what the question was about; what came of it, in a few lines.
  std::string removeAsked();

 private:
  Platform m_real;
  HostAutostarts& m_host;
  HostWords m_words;
  HostCheck m_check;
  bool m_includeSuspicious = false;
  bool m_asked = false;
};

}  // namespace drivemend::safety
