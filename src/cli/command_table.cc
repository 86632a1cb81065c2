// The command table and the help texts.

#include "commands.h"

namespace drivemend::cli {

namespace {

// Shared by the commands that take the attribute flags. commandHelp appends it straight after the
// command's own help, which is why those texts end with the "Options:" line.
constexpr const char* kAttributeHelp =
    "  --system       tick \"System\" (attribute 4)\n"
    "  --hidden       tick \"Hidden\" (attribute 2)\n"
    "  --read-only    tick \"Read Only\" (attribute 1)\n"
    "  --archive      tick \"Archive\" (attribute 32)\n"
    "                 Items get the sum of the ticked attributes; archive only\n"
    "                 when none is ticked.\n";

// "--system" has to stay first: commandHelp recognises a command with attribute flags by that name
// at the front of its list.
const std::vector<std::string> kAttributeFlags = {"--system", "--hidden", "--read-only", "--archive"};

// Takes the list by value, so the shared kAttributeFlags is copied and never altered. The
// additions go behind it, which keeps "--system" at the front: fix gets the four attribute flags,
// then --keep-shortcuts and --no-journal.
std::vector<std::string> with(std::vector<std::string> flags, std::initializer_list<const char*> more) {
  for (const char* flag : more) flags.emplace_back(flag);
  return flags;
}

}  // namespace

// The one list behind both lookup and help: findCommand searches it, overviewHelp prints it in
// this order, and commandHelp builds its options from a row's flags. A new command needs a row
// here, and a new flag also needs a line in commandHelp.
const std::vector<Command>& commandTable() {
  // Built once, on the first call. That call has to come after this file's globals are
  // constructed, because the rows for scan and fix copy kAttributeFlags. A row with flags ends its
  // help with "Options:", since the option lines are appended directly; a row without flags leaves
  // it out. The two numbers follow the synopsis: DRIVE has 1 and 1, [RUN] has 0 and 1, virus-list
  // 0 and 3. runScan reads operands[0] without testing for it, so it relies on that 1.
  static const std::vector<Command> table = {
      {"drives", "", "list the drives as the drive panel shows them",
       "Prints one line per drive: the row text and the size text of the drive\n"
       "panel, separated by a tab.\n",
       {}, 0, 0, runDrives},
      {"scan", "DRIVE", "repair a whole drive (E: or e)",
       "Scans the drive as the Scan button does: hidden and system items become\n"
       "visible, shortcuts and junk in the root and files on the virus list\n"
       "anywhere are deleted, the recycle and autorun trees removed, folders\n"
       "whose names Windows cannot reach are moved to new names. Then prints\n"
       "the window's counters (changed, viruses, and the \"Error Scan\"\n"
       "counter as renamed), \"not changed: N\" (items that refused the change\n"
       "or trees that stayed; their paths are in --json), and one OLD<TAB>NEW\n"
       "line per folder that moved, then \"shortcut: PATH -> TARGET ARGS\" per\n"
       "shortcut deleted (what it started), or \"shortcut: PATH unreadable (WHY)\",\n"
       "and \"payload: PATH\" per file on the drive such a shortcut started (left\n"
       "there; \"payload removed: PATH\" with --remove-payload), and \"container:\n"
       "PATH (N files)\" per blank-named hidden root folder a shortcut opened.\n"
       "Exit status 1 when a folder could not be moved (each is named on the\n"
       "error stream as \"not renamed: PATH\") or the drive went away.\n"
       "Every change is journaled and every deleted file kept in the quarantine\n"
       "of the program folder, so that \"undo\" can take the run back.\n\n"
       "Options:\n",
       with(kAttributeFlags, {"--open", "--json", "--dry-run", "--no-journal", "--remove-payload", "--restore-container"}), 1, 1, runScan},
      {"fix", "PATH", "repair one file or folder (E:\\Folder\\x.lnk)",
       "Repairs the one item as the One File button does: its attributes are\n"
       "set, and a shortcut, database or temporary file is deleted. Prints\n"
       "\"fixed\", or \"not fixed\" and the rows of the window that lists it;\n"
       "then, for a shortcut it deleted, what the shortcut ran, as scan does.\n"
       "The change is journaled and a deleted file kept, as for scan.\n\n"
       "Options:\n",
       with(kAttributeFlags, {"--keep-shortcuts", "--no-journal"}), 1, 1, runFix},
      {"virus-list", "[show | add NAME SIZE | remove INDEX | sort]", "show or edit the virus list",
       "show            index, name and size (kilobytes) of each entry, tab-separated\n"
       "add NAME SIZE   append an entry; SIZE in kilobytes as the size label shows\n"
       "                it (2000 bytes: 2), 0 matches any size\n"
       "remove INDEX    remove the entry at INDEX (from 0)\n"
       "sort            sort by name as the editor does when it opens\n"
       "The list file is the program folder's VS/VS.exe.\n",
       {}, 0, 3, runVirusList},
      {"set-access-code", "", "store the virus list editor's access code",
       "Reads the code (three decimal digits) from one line of standard input\n"
       "and stores it, hashed, in the program folder. The code is never shown.\n",
       {}, 0, 0, runSetAccessCode},
      {"demo", "DIR", "build an infected sample drive in DIR",
       "DIR must be empty or not exist. Prints the drive table entry that maps\n"
       "it (E=DIR,removable) and puts the demo's virus list entry in the\n"
       "program folder when there is no list file yet.\n",
       {}, 1, 1, runDemo},
      {"history", "", "list the journaled runs, or empty the quarantine",
       "Prints one line per run, oldest first: its name, when it started (UTC),\n"
       "the command, the drive and its label, whether it ended, was cut short or\n"
       "was undone, and what it changed.\n\n"
       "Options:\n",
       {"--json", "--purge"}, 0, 0, runHistory},
      {"undo", "[RUN]", "put a drive back as it was before a run (the last one by default)",
       "Takes back every change of the run, the last first: deleted files and\n"
       "trees come back from the quarantine with their attributes and times,\n"
       "renamed folders get their names back, attributes go back, the planted\n"
       "AutoRun.Inf folder goes. Nothing is overwritten: a path that exists\n"
       "again is skipped and named on the error stream (\"skipped: PATH: why\"),\n"
       "and a drive that is not the one the run changed is refused.\n"
       "Exit status 1 when anything was skipped.\n\n"
       "Options:\n",
       {"--dry-run"}, 0, 1, runUndo},
      {"host", "", "check this Windows PC for what re-infects sticks",
       "Looks at what starts by itself on this PC (the Run values of the user and\n"
       "of the machine, the Startup folders, the scheduled tasks, the running\n"
       "programs) and at Explorer's settings, and prints one line per finding:\n"
       "its class, its kind, where it is registered, what it runs and why it is\n"
       "flagged, tab-separated, then the counts. \"re-infects sticks\": it runs a\n"
       "payload this program found on a stick; \"suspicious\": a script host,\n"
       "rundll32 or a program running from a folder any user may write to, or\n"
       "from a folder with a made-up name; \"hides files\": Explorer was set to\n"
       "keep hidden files hidden. Nothing is changed. Exit status 0 when nothing\n"
       "is flagged, 1 when something is. Windows only.\n"
       "With --clean, what re-infects sticks is removed and Explorer shows hidden\n"
       "files again: the programs running a flagged file are ended, the autostart\n"
       "entries removed, the flagged files put into the quarantine, every step in\n"
       "a journal run of kind host, so that \"undo\" puts it all back. What only\n"
       "an administrator may change is left whole and named (\"needs\n"
       "administrator\"); exit status 1 then, or when anything could not be removed.\n\n"
       "Options:\n",
       {"--json", "--all", "--clean", "--include-suspicious"}, 0, 0, runHost},
      {"watch", "", "preview (or with --scan repair) each drive as it arrives",
       "Runs until Ctrl+C. For each removable drive that arrives, prints a line\n"
       "with its letter, label, size, file system and identity (serial, or label\n"
       "and size), then what a scan would do (scan --dry-run): nothing is\n"
       "changed unless --scan is given. With --scan each drive is repaired as\n"
       "scan repairs it, journaled so that undo can take it back, and its\n"
       "outcome printed. Drives are handled one after the other; a drive pulled\n"
       "out during its scan is reported as left, and the next one is handled.\n"
       "Ctrl+C during a scan stops it between two folders; its journal ends whole.\n\n"
       "Options:\n",
       {"--scan", "--json"}, 0, 0, runWatch},
  };
  // The table lives until the program ends, so references to it and pointers to its rows stay
  // valid.
  return table;
}

// The match is exact and case-sensitive, with no abbreviations: "scan" is found, "Scan" and "sca"
// are not.
const Command* findCommand(const std::string& name) {
  for (const Command& command : commandTable())
    if (name == command.name) return &command;
  // An unknown name is an ordinary result here and prints nothing; the caller has to test for null
  // before using the row.
  return nullptr;
}

// Builds the text and returns it without printing. The command list comes from the table, so a new
// row shows up by itself, while the global options below are written out by hand.
std::string overviewHelp(const std::string& program) {
  std::string text = "Usage: " + program + " [--drives TABLE] [--home DIR] COMMAND [OPTIONS] [OPERANDS]\n\n";
  text += "Repairs drives after shortcut malware, through the same window logic as\n"
          "drivemend, without a window.\n\nCommands:\n";
  for (const Command& command : commandTable()) {
    std::string name = std::string("  ") + command.name;
    // Pads the name to a column of 20, indent included: "scan" takes 6 and gets 14 spaces,
    // "set-access-code" takes 17 and gets 3. resize also cuts, so a name of 18 characters would
    // touch its summary and a longer one would lose its end.
    name.resize(20, ' ');
    text += name + command.summary + "\n";
  }
  // These exit statuses are the general rule; host also gives 1 when it merely finds something
  // flagged, which its own help says.
  text +=
      "\nGlobal options:\n"
      "  --drives TABLE  drive letters for folders, as DRIVEMEND_DRIVES:\n"
      "                  \"E=/path,removable;F=/x,fixed,LABEL\"\n"
      "  --home DIR      the program folder (virus list, report), as DRIVEMEND_HOME\n"
      "  --help          this text; COMMAND --help tells about one command\n"
      "  --version       the version\n"
      "\nExit status: 0 done, 1 the work could not be done, 2 wrong usage or input.\n";
  return text;
}

// Puts together the usage line, the row's help and one entry per flag. For scan the usage line
// ends in "scan [OPTIONS] DRIVE", for drives in just "drives".
std::string commandHelp(const std::string& program, const Command& command) {
  std::string text = "Usage: " + program + " [--drives TABLE] [--home DIR] " + command.name;
  if (!command.flags.empty()) text += " [OPTIONS]";
  // Tests the first character of the synopsis, so "" adds nothing. The pointer itself is not
  // tested: a row without operands needs "" and not null.
  if (*command.synopsis) text += std::string(" ") + command.synopsis;
  text += "\n\n" + std::string(command.help);
  // The test for an empty list has to come first, because front() on an empty vector is undefined.
  const bool attributes = !command.flags.empty() && command.flags.front() == "--system";
  if (attributes) text += kAttributeHelp;
  // Options are printed in the order of the row's flags, not of the tests below. The attribute
  // flags match none of these tests, as kAttributeHelp has already covered them. A flag with no
  // test here is left out of the help without any error.
  for (const std::string& flag : command.flags) {
    if (flag == "--open") text += "  --open         open the drive in the file manager when done\n";
    // watch prints a stream of objects where other commands print one, so the same flag needs its
    // own text. The general case hangs on this one as an else, or watch would get both. The name
    // is made a std::string so that the characters are compared and not two pointers.
    if (flag == "--json" && std::string(command.name) == "watch") {
      text += "  --json         print one JSON object per line and event (watching, arrived,\n"
              "                 previewed, scanned, left, failed)\n";
    } else if (flag == "--json") {
      text += "  --json         print the summary as one JSON object\n";
    }
    if (flag == "--scan") text += "  --scan         repair each drive that arrives (journaled, undoable)\n";
    // Shared by scan and undo, so the wording fits both a repair and its reversal.
    if (flag == "--dry-run") text += "  --dry-run      change nothing; print what would be done\n";
    if (flag == "--no-journal") text += "  --no-journal   keep no journal and no copies: the run cannot be undone\n";
    // runScan refuses this flag, and --restore-container too, together with --no-journal, because
    // undo needs the journal to take either back.
    if (flag == "--remove-payload") {
      text += "  --remove-payload  move what the deleted shortcuts started on the drive into\n"
              "                 the quarantine (counted under viruses; undo brings it back)\n";
    }
    if (flag == "--restore-container") {
      text += "  --restore-container  move the contents of the blank-named hidden folder the\n"
              "                 root shortcut opened back into the root (never over a name:\n"
              "                 \"a (2).docx\"), then remove it when empty\n";
    }
    if (flag == "--all") text += "  --all          list the entries that are not flagged too\n";
    if (flag == "--clean") text += "  --clean        remove what re-infects sticks, show hidden files again\n";
    // runHost ends with a usage error when this is given without --clean, hence the condition in
    // the text.
    if (flag == "--include-suspicious") text += "  --include-suspicious  with --clean: remove the suspicious entries too\n";
    if (flag == "--purge") text += "  --purge        empty the quarantine (the journals stay)\n";
    if (flag == "--keep-shortcuts") text += "  --keep-shortcuts  untick \"Delete File Shortcut\": only set attributes\n";
  }
  return text;
}

}  // namespace drivemend::cli
