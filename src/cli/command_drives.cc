// drives: the drive panel's rows.

#include <cstdio>

#include "commands.h"
#include "output.h"
#include "window_session.h"

namespace drivemend::cli {

// Starts a window session on the host platform and prints the rows its form already holds, one
// line per drive; a row without an entry in List3 gets an empty size.
int runDrives(Context& context) {
  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  WindowSession session(host->platform());
  const ui::frmMain& f = session.form();
  std::string out;
  for (int i = 0; i < f.List2.listCount(); ++i)
    out += f.List2.items()[i] + "\t" + f.List3.item(i).valueOr("") + "\n";
  std::fputs(out.c_str(), stdout);
  return exit_code::Ok;
}

}  // namespace drivemend::cli
