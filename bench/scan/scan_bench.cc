// drivemend_scan_bench: the CLI's scan against the floor, on generated
// drives, as CPU time (user + system) in one run on one machine.
//
//   drivemend_scan_bench [--runs N] [--only TEXT] [--timeout S] [--snapshots DIR] [--cli PATH] [--against PATH]
//   drivemend_scan_bench --make DIR [--only TEXT]
//
// Each figure is the median of N alternating pairs (the program, then the
// floor, then the floor first), the drive built afresh before every run.
// A program run that passes the timeout is killed and shown as "> S s".
// --snapshots writes what each drive looks like after the program's scan,
// so that two builds can be checked for the very same result.
// --against runs each row's program side with another build's
// drivemend-cli as the reference: the ratio is then this build's against
// that one's, in alternating pairs, which holds on a busy machine where
// figures taken one run apart do not.
// --make only builds the 100 x 100 drive (or the program's drive of the
// first row that --only names) in DIR/drive and a program folder with that
// row's list in DIR/home, for a scan driven from elsewhere (the window's,
// see bench/window) or profiled.

#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "floor_scan.h"
#include "generated_drive.h"

namespace {

using drivemend::bench::DriveShape;

struct Options {
  int runs = 5;
  std::string only;
  int timeoutSeconds = 60;
  std::string snapshots;
  std::string cli = DRIVEMEND_CLI_PATH;
  std::string against;  // another build's drivemend-cli as every row's reference
  std::string make;
};

struct Measure {
  double cpu = 0;        // seconds
  long peakKiB = 0;      // the child's peak resident size
  bool timedOut = false;
};

double seconds(const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; }

double selfCpu() {
  rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "drivemend_scan_bench: %s\n", what.c_str());
  std::exit(1);
}

Measure runCli(const std::string& cli, const Options& options, const std::string& drive, const std::string& home,
               bool journal) {
  const std::string table = "E=" + drive + ",removable";
  const pid_t pid = ::fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    // The scan's own output is not what is measured.
    std::FILE* null = std::fopen("/dev/null", "w");
    if (null) ::dup2(::fileno(null), STDOUT_FILENO);
    // The journal and the quarantine have a row of their own; the other rows
    // measure the scan's own work.
    ::execl(cli.c_str(), cli.c_str(), "--drives", table.c_str(), "--home", home.c_str(), "scan", "E:",
            journal ? static_cast<char*>(nullptr) : "--no-journal", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  Measure m;
  int status = 0;
  rusage usage {};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) die("wait4");
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      m.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!m.timedOut && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
    die("drivemend-cli scan did not succeed on " + drive);
  m.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  m.peakKiB = usage.ru_maxrss;
  return m;
}

Measure runFloor(const std::string& drive, drivemend::bench::FloorKind kind) {
  std::string error;
  const double before = selfCpu();
  if (!drivemend::bench::floorScan(drive, kind, error)) die("floor: " + error);
  Measure m;
  m.cpu = selfCpu() - before;
  return m;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Side {
  std::string label;
  DriveShape shape;
  int listEntries = 1;
  bool floor = false;  // the floor program instead of drivemend-cli
  bool journal = false;  // the scan journaled, its deleted files kept
  drivemend::bench::FloorKind floorKind = drivemend::bench::FloorKind::WhatTheScanMustDo;
};

struct Row {
  std::string name;
  Side program;
  Side reference;
};

std::string cpuText(double cpu, bool timedOut, int timeout) {
  char text[64];
  if (timedOut) {
    std::snprintf(text, sizeof text, "> %d s", timeout);
  } else {
    std::snprintf(text, sizeof text, "%.3f s", cpu);
  }
  return text;
}

void runRow(const Options& options, const Row& row, const std::string& work) {
  const std::string drive = work + "/drive";
  const std::string home = work + "/home";
  std::vector<double> programCpu, referenceCpu;
  long peak = 0;
  bool timedOut = false;
  std::string error;
  auto measure = [&](const Side& asked, bool isProgram) {
    // --against: the reference is the program side once more, run by the
    // other build.
    const bool against = !isProgram && !options.against.empty();
    const Side& side = against ? row.program : asked;
    if (!drivemend::bench::makeDrive(drive, side.shape, error)) die(error);
    if (!side.floor && !drivemend::bench::makeProgramFolder(home, side.listEntries, error)) die(error);
    const Measure m = side.floor ? runFloor(drive, side.floorKind)
                                 : runCli(against ? options.against : options.cli, options, drive, home, side.journal);
    (isProgram ? programCpu : referenceCpu).push_back(m.cpu);
    if (isProgram) {
      peak = std::max(peak, m.peakKiB);
      timedOut = timedOut || m.timedOut;
    }
  };
  for (int i = 0; i < options.runs; ++i) {
    if (i % 2 == 0) {
      measure(row.program, true);
      if (timedOut) break;
      measure(row.reference, false);
    } else {
      measure(row.reference, false);
      measure(row.program, true);
      if (timedOut) break;
    }
  }
  if (!options.snapshots.empty() && !timedOut) {
    if (!drivemend::bench::makeDrive(drive, row.program.shape, error)) die(error);
    if (!drivemend::bench::makeProgramFolder(home, row.program.listEntries, error)) die(error);
    (void)runCli(options.cli, options, drive, home, row.program.journal);
    std::string file = options.snapshots + "/" + row.name + ".txt";
    std::replace(file.begin() + static_cast<long>(options.snapshots.size()) + 1, file.end(), ' ', '_');
    std::ofstream(file) << drivemend::bench::snapshot(drive);
  }
  const double p = median(programCpu);
  const double r = median(referenceCpu);
  // Against another build, every row's reference is that build, not the
  // row's own reference.
  std::string shown = row.name;
  if (!options.against.empty()) shown = shown.substr(0, shown.find(" vs ")) + " vs before";
  std::printf("%-40s %-11s %-11s %8s   %s %.1f MiB\n", shown.c_str(),
              cpuText(p, timedOut, options.timeoutSeconds).c_str(), cpuText(r, false, 0).c_str(),
              timedOut || r <= 0 ? "-" : (std::to_string(p / r).substr(0, 5) + "x").c_str(), "peak",
              static_cast<double>(peak) / 1024.0);
  std::fflush(stdout);
}

const DriveShape kWide{100, 100, 100, 100, 0};

std::vector<Row> rows() {
  const DriveShape wide = kWide;
  const DriveShape flat{1, 10000, 0, 0, 0};
  std::vector<Row> out;
  out.push_back({"scan 100x100 vs floor", {"cli", wide, 1, false}, {"floor", wide, 1, true}});
  out.push_back({"scan 1x10000 vs floor", {"cli", flat, 1, false}, {"floor", flat, 1, true}});
  for (int n : {1000, 2000, 4000}) {
    const DriveShape shortcuts{0, 0, n, 0, 0};
    out.push_back({"root of " + std::to_string(n) + " shortcuts vs floor", {"cli", shortcuts, 1, false},
                   {"floor", shortcuts, 1, true}});
  }
  const DriveShape most{0, 0, 4000, 0, 0};
  out.push_back({"root of 4000 shortcuts vs unlink floor", {"cli", most, 1, false},
                 {"floor", most, 1, true, false, drivemend::bench::FloorKind::JunkOnlyUnlinked}});
  out.push_back({"scan 100x100 journaled vs not", {"cli", wide, 1, false, true}, {"cli", wide, 1, false, false}});
  out.push_back({"scan 100x100, 32767-entry list vs 1", {"cli", wide, 32767, false}, {"cli", wide, 1, false}});
  for (int depth : {1000, 10000}) {
    const DriveShape deep{0, 0, 0, 0, depth};
    out.push_back({"TEMP " + std::to_string(depth) + " deep vs floor", {"cli", deep, 1, false},
                   {"floor", deep, 1, true}});
  }
  return out;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) die(a + " needs a value");
      return argv[++i];
    };
    if (a == "--runs") {
      o.runs = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--only") {
      o.only = next();
    } else if (a == "--timeout") {
      o.timeoutSeconds = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--snapshots") {
      o.snapshots = next();
    } else if (a == "--cli") {
      o.cli = next();
    } else if (a == "--against") {
      o.against = next();
    } else if (a == "--make") {
      o.make = next();
    } else {
      die("unknown option " + a);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (!options.make.empty()) {
    Side side{"cli", kWide, 1, false};
    if (!options.only.empty()) {
      const std::vector<Row> all = rows();
      const auto named = std::find_if(all.begin(), all.end(),
                                      [&](const Row& row) { return row.name.find(options.only) != std::string::npos; });
      if (named == all.end()) die("no row named " + options.only);
      side = named->program;
    }
    std::string error;
    if ((::mkdir(options.make.c_str(), 0755) != 0 && errno != EEXIST) ||
        !drivemend::bench::makeDrive(options.make + "/drive", side.shape, error) ||
        !drivemend::bench::makeProgramFolder(options.make + "/home", side.listEntries, error)) {
      die(error);
    }
    return 0;
  }
  char pattern[] = "/tmp/drivemend-scan-bench-XXXXXX";
  const char* work = ::mkdtemp(pattern);
  if (!work) die("mkdtemp");
  if (!options.against.empty()) std::printf("reference: every row's program run by %s\n", options.against.c_str());
  std::printf("%-40s %-11s %-11s %8s   %s\n", "figure (median CPU)", "program", "reference", "ratio", "program's");
  for (const Row& row : rows()) {
    if (!options.only.empty() && row.name.find(options.only) == std::string::npos) continue;
    runRow(options, row, work);
  }
  std::string error;
  if (!drivemend::bench::removeAll(work, error)) die(error);
  return 0;
}
