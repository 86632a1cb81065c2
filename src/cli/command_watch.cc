// watch: waits for drives and handles each one as it arrives: a preview of
// what a scan would do by default, the repair itself with --scan (the help
// desk's station mode), until Ctrl+C.

#include <cstdio>
#include <deque>
#include <string>

#include "commands.h"
#include "drivemend/core/drive_row.h"
#include "drivemend/platform/drive_arrivals.h"
#include "drivemend/platform/drive_changes.h"
#include "interrupt.h"
#include "output.h"

namespace drivemend::cli {

namespace {

// One insertion can change the mount table several times (the mount, then
// its options) or, on Windows, show a letter before its medium: the drive
// list is looked at once the changes have been quiet this long.
constexpr int kQuietMs = 300;
// A volume can be listed some time after it shows; the root is tried again
// this often, this many times.
constexpr int kListRetryMs = 250;
constexpr int kListTries = 40;

class EventPrinter {
 public:
  EventPrinter(bool json, char decimalSeparator) : m_json(json), m_separator(decimalSeparator) {}

  void watching() {
    if (m_json) {
      line("{\"event\":\"watching\"}");
    } else {
      line("watching for drives (Ctrl+C ends)");
    }
  }

  // "arrived", "left": the drive as it was seen.
  void drive(const char* event, const SeenDrive& d, const std::string& extra = "") {
    if (m_json) {
      line("{\"event\":\"" + std::string(event) + "\"," + fields(d) + extra + "}");
    } else {
      line(std::string(event) + ": " + text(d));
    }
  }

  // "previewed", "scanned": the scan command's own output for the drive.
  void result(const char* event, const SeenDrive& d, const DriveScanReport& report) {
    if (m_json) {
      std::string object = report.out;
      while (!object.empty() && (object.back() == '\n' || object.back() == '\r')) object.pop_back();
      if (object.empty()) object = "{}";
      line("{\"event\":\"" + std::string(event) + "\"," + fields(d) + ",\"exitStatus\":" +
           std::to_string(report.code) + ",\"result\":" + object + "}");
    } else {
      line(std::string(event) + ": " + text(d));
      std::fputs(report.out.c_str(), stdout);
    }
    std::fputs(report.notes.c_str(), stderr);
    std::fflush(stdout);
  }

  void failed(const SeenDrive& d, const std::string& why) {
    if (m_json) {
      line("{\"event\":\"failed\"," + fields(d) + ",\"error\":" + jsonString(why) + "}");
    } else {
      line("failed: " + text(d) + ": " + why);
    }
  }

 private:
  void line(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
  }

  static std::string fields(const SeenDrive& d) {
    return "\"drive\":\"" + std::string(1, d.letter) + ":\",\"label\":" + jsonString(d.label) +
           ",\"size\":" + std::to_string(d.size) + ",\"fileSystem\":" + jsonString(d.fileSystem) +
           ",\"identity\":" + jsonString(d.identity);
  }

  // A label is only ever shown, on one line: control characters become
  // "?", as the scan's lines show paths.
  static std::string oneLine(std::string text) {
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
  }

  // "E: [STICK] 1.9 GB FAT serial:1234-ABCD" (the size as the drive panel
  // shows it); the label and the file system only when known.
  std::string text(const SeenDrive& d) const {
    std::string out = std::string(1, d.letter) + ":";
    if (!d.label.empty()) out += " [" + oneLine(d.label) + "]";
    out += " " + DriveSizeText(d.size, m_separator);
    if (!d.fileSystem.empty()) out += " " + d.fileSystem;
    return out + " " + oneLine(d.identity);
  }

  bool m_json;
  char m_separator;
};

bool sameDrive(const SeenDrive& a, const SeenDrive& b) { return a.letter == b.letter && a.identity == b.identity; }

}  // namespace

int runWatch(Context& context) {
  const Invocation& inv = context.inv();
  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  std::string why;
  std::unique_ptr<DriveChanges> changes = DriveChanges::create(PlatformOptions{}.mountInfoPath, why);
  if (!changes) return context.fail(why, exit_code::Failed);
  interruptWith(*changes);

  const bool repair = inv.has("--scan");
  Platform platform = host->platform();
  EventPrinter print(inv.has("--json"), platform.env.decimalSeparator());
  DriveArrivals arrivals(platform.volumes, platform.fs);
  arrivals.start();
  print.watching();

  std::deque<SeenDrive> waiting;
  // Lefts are told as they are seen; arrivals wait their turn, one drive
  // after the other.
  const auto take = [&](const std::vector<DriveEvent>& events, const SeenDrive* scanned) {
    bool scannedLeft = false;
    for (const DriveEvent& event : events) {
      if (event.kind == DriveEvent::Kind::Arrived) {
        waiting.push_back(event.drive);
        continue;
      }
      if (scanned && sameDrive(event.drive, *scanned)) {
        scannedLeft = true;
        continue;
      }
      // Gone before its turn came: nothing of it is handled.
      std::erase_if(waiting, [&](const SeenDrive& d) { return sameDrive(d, event.drive); });
      print.drive("left", event.drive);
    }
    return scannedLeft;
  };

  while (!changes->interrupted()) {
    if (waiting.empty()) {
      // An idle watch must never keep a drive busy: the user ejects it next.
      platform.fs.release();
      if (changes->wait(-1) == DriveChanges::Wake::Interrupted) break;
      while (changes->wait(kQuietMs) == DriveChanges::Wake::Changed) {
      }
      if (changes->interrupted()) break;
      take(arrivals.look(), nullptr);
      continue;
    }
    const SeenDrive drive = waiting.front();
    waiting.pop_front();
    bool listable = arrivals.rootListable(drive);
    for (int tries = 1; !listable && tries < kListTries && !changes->interrupted(); ++tries) {
      (void)changes->wait(kListRetryMs);
      listable = arrivals.rootListable(drive);
    }
    if (changes->interrupted()) break;
    if (!listable) {
      print.failed(drive, "its root cannot be listed");
      continue;
    }
    print.drive("arrived", drive);
    const DriveScanReport report =
        scanWholeDrive(context, drive.letter, !repair, [&changes] { return changes->interrupted(); });
    // Whether the drive went away is known from the drive list, not from
    // what failed on it: a volume unmounted under a scan may leave an empty
    // folder where it was.
    const bool left = take(arrivals.look(), &drive) || report.notThere;
    if (left) {
      print.drive("left", drive, ",\"duringScan\":true");
    } else if (changes->interrupted() && !report.problem.empty()) {
      print.failed(drive, "stopped by Ctrl+C: " + report.problem);
    } else if (!report.problem.empty()) {
      print.failed(drive, report.problem);
    } else {
      print.result(repair ? "scanned" : "previewed", drive, report);
    }
  }
  return exit_code::Ok;
}

}  // namespace drivemend::cli
