#pragma once
// The commands of drivemend-cli: their names, what they accept, their help
// and the function that runs each.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "drivemend/platform/host_platform.h"

namespace drivemend::cli {

// What a command works with: the command line and, once asked for, the
// platform made from the global options.
class Context {
 public:
  explicit Context(Invocation invocation) : m_inv(std::move(invocation)) {}
  const Invocation& inv() const { return m_inv; }

  // The platform for --drives and --home (or the environment). On a bad
  // table or setting: nullptr, after the message (exit code Usage).
  HostPlatform* platform();

  // A one-line message naming the command; returns the code.
  int fail(const std::string& message, int code) const;

 private:
  Invocation m_inv;
  std::unique_ptr<HostPlatform> m_platform;
};

struct Command {
  const char* name;
  const char* synopsis;  // operands, after the command's name
  const char* summary;   // one line for the overview
  const char* help;      // the rest of "COMMAND --help"
  std::vector<std::string> flags;
  int minOperands;
  int maxOperands;
  int (*run)(Context&);
};

const std::vector<Command>& commandTable();
const Command* findCommand(const std::string& name);

// "drivemend-cli --help" and "drivemend-cli COMMAND --help".
std::string overviewHelp(const std::string& program);
std::string commandHelp(const std::string& program, const Command& command);

// One whole drive scanned as "scan" scans it (a preview when dryRun), the
// other options taken from the context's command line; nothing printed.
struct DriveScanReport {
  int code = 0;          // the exit status scan gives
  std::string out;       // what scan prints on standard output
  std::string notes;     // lines for the error stream
  std::string problem;   // the one-line message of a failure, or ""
  bool notThere = false;  // the drive was gone before or during the scan
};
// stopAsked, when given, is asked after each folder; true stops the scan
// as the Stop button does.
DriveScanReport scanWholeDrive(Context& context, char letter, bool dryRun,
                               const std::function<bool()>& stopAsked = {});

int runDrives(Context& context);
int runScan(Context& context);
int runFix(Context& context);
int runVirusList(Context& context);
int runSetAccessCode(Context& context);
int runDemo(Context& context);
int runHistory(Context& context);
int runUndo(Context& context);
int runHost(Context& context);
int runWatch(Context& context);

}  // namespace drivemend::cli
