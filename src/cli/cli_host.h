#pragma once
// The host of the window on the command line: nobody is there to read a
// message box, so each is answered at once (OK, and No to every question,
// the answer that changes nothing), and a modal window is read and closed.
// What the renamed-folders window showed is kept for the report.

#include <string>
#include <utility>
#include <vector>

#include "drivemend/ui/host.h"

namespace drivemend::cli {

struct RenamedRow {
  std::string oldPath;
  std::string newPath;  // empty where the window showed no new path
};

class CliHost : public ui::Host {
 public:
  int messageBox(const std::string& prompt, int buttons, const std::string& title) override;
  void showModal(ui::Form& form) override;
  void endProgram() override { m_ended = true; }

  bool ended() const { return m_ended; }
  // The titles of the message boxes shown, in order.
  const std::vector<std::string>& messageTitles() const { return m_titles; }
  // True once the renamed-folders window was shown; its rows as it showed them.
  bool renamedShown() const { return m_renamedShown; }
  const std::vector<RenamedRow>& renamedRows() const { return m_renamedRows; }

 private:
  bool m_ended = false;
  bool m_renamedShown = false;
  std::vector<std::string> m_titles;
  std::vector<RenamedRow> m_renamedRows;
};

}  // namespace drivemend::cli
