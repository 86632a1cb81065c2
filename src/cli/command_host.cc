// host: what on this Windows PC re-infects sticks, and (with --clean) its
// removal through the journal, the quarantine and undo.

#include <cstdio>

#include "commands.h"
#include "drivemend/platform/host_autostarts.h"
#include "drivemend/safety/host_check_run.h"
#include "drivemend/safety/host_clean.h"
#include "output.h"

namespace drivemend::cli {

namespace {

// A field of outside text on its line: a worm's value name may hold a tab
// or a line end.
std::string field(const std::string& text) {
  // An empty value prints as "-", so no column of a finding's line is left blank.
  if (text.empty()) return "-";
  const std::string quoted = quoteInput(text);
  // Only the escaping of quoteInput is wanted here, so its first and last characters, the quotes,
  // are cut: from a quoted text of 5 characters, 3 are kept, starting at position 1.
  return quoted.substr(1, quoted.size() - 2);
}

// admin: what of it only an administrator may change, "" when nothing.
std::string findingLine(const HostFinding& f, const std::string& admin) {
  // The administrator note is joined to the reason with "; " and not with a tab, so a line has
  // five columns with or without it.
  return std::string(hostClassName(f.cls)) + "\t" + autostartKindName(f.entry.kind) + "\t" + field(f.entry.where) +
         "\t" + field(f.entry.command) + "\t" + field(f.why) +
         (admin.empty() ? "" : "; needs administrator to remove (" + field(admin) + ")") + "\n";
}

// Values go through jsonString and not field, so an empty one stays an empty string here instead
// of "-". The program and the flagged files appear only in this form; of admin only its presence
// is told.
std::string findingJson(const HostFinding& f, const std::string& admin) {
  std::string files;
  // The comma depends on files being empty, which holds only before the first name: even an empty
  // name adds its two quotes.
  for (const std::string& file : f.files) files += (files.empty() ? "" : ",") + jsonString(file);
  return "{\"class\":" + jsonString(hostClassName(f.cls)) + ",\"kind\":" + jsonString(autostartKindName(f.entry.kind)) +
         ",\"where\":" + jsonString(f.entry.where) + ",\"runs\":" + jsonString(f.entry.command) +
         ",\"program\":" + jsonString(f.entry.program) + ",\"files\":[" + files + "],\"why\":" + jsonString(f.why) +
         ",\"machineWide\":" + (f.entry.machineWide ? "true" : "false") +
         ",\"needsAdministrator\":" + (admin.empty() ? "false" : "true") + "}";
}

// The counts cover the whole check, including entries the listing left out.
std::string countsLine(const safety::HostCheck& check, bool all) {
  std::string line = "re-infects sticks: " + std::to_string(check.count(HostClass::ReinfectsSticks)) +
                     ", suspicious: " + std::to_string(check.count(HostClass::Suspicious)) +
                     ", hides files: " + std::to_string(check.count(HostClass::HidesFiles)) +
                     ", not flagged: " + std::to_string(check.count(HostClass::NotFlagged));
  if (!all && check.count(HostClass::NotFlagged) > 0) line += " (--all lists them)";
  return line + "\n";
}

// Takes the check runHost has already made. What was done goes to standard output, what was left
// or failed to the error stream, and only the latter decides the exit status.
int clean(const Invocation& inv, HostPlatform& host, HostAutostarts& autostarts, const safety::HostCheck& check) {
  const safety::HostCleanReport report =
      safety::cleanHost(host.platform(), autostarts, check, inv.has("--include-suspicious"));
  std::string out;
  for (const std::string& line : report.done) out += field(line) + "\n";
  if (report.leftSuspicious > 0) {
    out += "left: " + std::to_string(report.leftSuspicious) +
           " suspicious (--include-suspicious takes them too)\n";
  }
  if (!report.run.empty()) out += "run: " + report.run + " ('drivemend-cli undo' puts it all back)\n";
  // Entries left for an administrator or failed removals are things to remove, so either one
  // suppresses this line.
  if (report.done.empty() && report.administrator.empty() && report.failed.empty()) out += "nothing to remove\n";
  std::fputs(out.c_str(), stdout);
  std::string err;
  for (const std::string& line : report.administrator) {
    err += "needs administrator: " + field(line) + " (left as it is; run drivemend-cli as administrator)\n";
  }
  for (const std::string& line : report.failed) err += "not removed: " + field(line) + "\n";
  std::fputs(err.c_str(), stderr);
  // Suspicious entries that were merely left do not count as failure: they were not asked for.
  return report.administrator.empty() && report.failed.empty() ? exit_code::Ok : exit_code::Failed;
}

}  // namespace

int runHost(Context& context) {
  const Invocation& inv = context.inv();
  std::unique_ptr<HostAutostarts> autostarts = HostAutostarts::create();
  // Asked before context.platform(), so that a system other than Windows gets this message first.
  if (!autostarts->supported()) {
    return context.fail("checks the Windows PC it runs on for what re-infects sticks; there is no Windows here",
                        exit_code::Usage);
  }
  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  const bool all = inv.has("--all");
  // Both option checks come before checkHost, so a wrong combination ends the command before
  // anything is examined or removed.
  if (inv.has("--include-suspicious") && !inv.has("--clean")) {
    return context.fail("--include-suspicious goes with --clean", exit_code::Usage);
  }
  if (inv.has("--clean") && (inv.has("--json") || all)) {
    return context.fail("--clean prints what it removed: it goes with neither --json nor --all", exit_code::Usage);
  }
  const safety::HostCheck check = safety::checkHost(host->platform(), *autostarts);
  // Problems are named on the error stream in every mode, and with --json once more in the object.
  // They do not change the exit status.
  for (const std::string& problem : check.problems) std::fprintf(stderr, "not checked: %s\n", field(problem).c_str());
  if (inv.has("--clean")) return clean(inv, *host, *autostarts, check);
  bool flagged = false;
  std::string out;
  for (const safety::HostItem& item : check.items) {
    const bool shown = all || check.flagged(item);
    flagged = flagged || check.flagged(item);
    if (!shown) continue;
    // Only flagged entries are candidates for removal, so for one shown merely because of --all
    // the question is not asked and admin stays empty.
    const std::string admin = check.flagged(item) ? safety::needsAdministrator(*autostarts, item) : "";
    if (inv.has("--json")) {
      // An empty out marks the first object printed; the item's position would not do, since
      // earlier items may have been skipped.
      out += (out.empty() ? "" : ",") + findingJson(item.finding, admin);
    } else {
      out += findingLine(item.finding, admin);
    }
  }
  if (inv.has("--json")) {
    std::string problems;
    for (const std::string& p : check.problems) problems += (problems.empty() ? "" : ",") + jsonString(p);
    // Until here out holds bare objects joined by commas; now they are wrapped. With nothing
    // shown, findings is an empty array, while notFlagged still gives its full count.
    out = "{\"findings\":[" + out + "],\"reinfectsSticks\":" + std::to_string(check.count(HostClass::ReinfectsSticks)) +
          ",\"suspicious\":" + std::to_string(check.count(HostClass::Suspicious)) +
          ",\"hidesFiles\":" + std::to_string(check.count(HostClass::HidesFiles)) +
          ",\"notFlagged\":" + std::to_string(check.count(HostClass::NotFlagged)) + ",\"problems\":[" + problems + "]}\n";
  } else {
    out += countsLine(check, all);
    if (flagged) {
      out += "nothing was changed: 'host --clean' removes what re-infects sticks and shows hidden files again "
             "('--include-suspicious' takes the suspicious too); 'undo' puts it all back\n";
    }
  }
  std::fputs(out.c_str(), stdout);
  // Flagged entries give the failure status though the check itself worked, so a script can test
  // the result without reading the output.
  return flagged ? exit_code::Failed : exit_code::Ok;
}

}  // namespace drivemend::cli
