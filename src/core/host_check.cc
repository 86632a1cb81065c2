/*
 * Judges what starts by itself on the host and how Explorer is set to show files, giving a class
 * and a reason in words. classifyEntry needs an entry whose program, arguments, files and launcher
 * mark are already resolved; it first compares the files with known payloads, and without a match
 * goes by where they lie, which placeOf tells with the help of looksGenerated. classifyExplorer
 * checks registry values against the table in rules, the same table explorerSettingsToRead lists
 * for the reader. Nothing is written here: findings carry the files and values to act on.
 */
#include "drivemend/core/host_check.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "drivemend/core/fill_text.h"
#include "drivemend/platform/ascii_case.h"
#include "drivemend/platform/path_text.h"

namespace drivemend {

namespace {

// A file in a drive's root gives "C:" without a backslash, a form placeOf tests for; a bare name
// gives nothing.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string extensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : asciiLower(name.substr(dot + 1));
}

bool isAbsolute(const std::string& path) { return path.size() >= 3 && path[1] == ':' && path[2] == '\\'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t next = path.find('\\', at);
    if (next == std::string::npos) next = path.size();
    if (next > at) out.push_back(path.substr(at, next - at));
    at = next + 1;
  }
  return out;
}

std::string stemOf(const std::string& path) {
  std::string name = asciiLower(lastName(path));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// A launcher told to run script text rather than a file: mshta with
// javascript: or vbscript:, powershell with an encoded command.
bool runsInlineScript(const AutostartEntry& e) {
  const std::string args = asciiLower(e.arguments);
  const std::string stem = stemOf(e.program);
  if (stem == "mshta") return args.find("javascript:") != std::string::npos || args.find("vbscript:") != std::string::npos;
  if (stem == "powershell" || stem == "pwsh") {
    // The blank ends each option: "-e " must not be found in "-executionpolicy".
    for (const char* option : {"-enc ", "-encodedcommand ", "-e ", "-ec "}) {
      if (args.find(option) != std::string::npos) return true;
    }
  }
  return false;
}

std::string placeWords(const PathPlace& p, const HostReasonWords& words) {
  if (p.kind == PathPlace::Kind::UserWritable) return fillText(words.fromFolder, {p.name});
  return fillText(words.fromMadeUp, {p.name});
}

bool flaggedPlace(const PathPlace& p) {
  return p.kind == PathPlace::Kind::UserWritable || p.kind == PathPlace::Kind::GeneratedName;
}

}  // namespace

const char* hostClassName(HostClass c) {
  switch (c) {
    case HostClass::ReinfectsSticks: return "re-infects sticks";
    case HostClass::Suspicious: return "suspicious";
    case HostClass::HidesFiles: return "hides files";
    case HostClass::NotFlagged: return "not flagged";
  }
  return "";
}

bool looksGenerated(const std::string& name) {
  if (name.empty()) return false;
  const std::size_t digits = static_cast<std::size_t>(std::count_if(name.begin(), name.end(), isDigit));
  const std::size_t letters = static_cast<std::size_t>(std::count_if(name.begin(), name.end(), isLetter));
  // Digits alone are settled here: "2024" counts, "32" does not.
  if (digits == name.size()) return digits >= 3;
  // Microsoft-Driver-51234, M-5050572947: a word, then a run of digits.
  const std::size_t separator = name.find_last_of("-_");
  if (separator != std::string::npos && separator + 1 < name.size()) {
    const std::string tail = name.substr(separator + 1);
    if (tail.size() >= 4 && std::all_of(tail.begin(), tail.end(), isDigit)) return true;
  }
  // Past this block the name holds only ASCII letters and digits; a blank, dot or other sign, as
  // in "Program Files", rules it out unless it is a braced GUID.
  if (digits + letters != name.size()) {
    // {1B4E28BA-2FA1-11D2-883F-0016D3CCA427}
    if (name.size() == 38 && name.front() == '{' && name.back() == '}') {
      for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        const char c = name[i];
        // Counted with the opening brace at 0: groups of 8, 4, 4, 4 and 12 leave dashes at 9, 14,
        // 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash != (c == '-') || (!dash && !isDigit(c) && !std::isxdigit(static_cast<unsigned char>(c)))) return false;
      }
      return true;
    }
    return false;
  }
  // Hexadecimal text of a hash or a key.
  if (name.size() >= 16 && digits >= 2 && letters >= 2 &&
      std::all_of(name.begin(), name.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    return true;
  }
  // Letters and digits shuffled together: a8f3k2q9z1, not Win10Pro2.
  if (name.size() < 8 || digits < 2 || letters < 2) return false;
  int switches = 0;
  // Counts changes between digit and non-digit: a8f3k2q9z1 has 9, while Win10Pro2 has 3 (Win, 10,
  // Pro, 2) and falls short.
  for (std::size_t i = 1; i < name.size(); ++i) switches += isDigit(name[i]) != isDigit(name[i - 1]) ? 1 : 0;
  return switches >= 4;
}

bool isScriptName(const std::string& name) {
  static const std::array<const char*, 6> kinds = {"vbs", "vbe", "js", "jse", "wsf", "hta"};
  const std::string ext = extensionOf(lastName(name));
  return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return ext == k; });
}

// Apart from the antivirus folder, writable folders are tested before Windows and Program Files,
// so a folder in both, such as C:\Windows\Temp as %TEMP%, counts as writable. Made-up names are
// looked for last.
PathPlace placeOf(const std::string& path, const HostFolders& f, const HostReasonWords& words) {
  PathPlace place;
  // %TEMP% stands ahead of %LOCALAPPDATA% because it normally lies inside it, and the first hit
  // names the place.
  const struct {
    const std::string* folder;
    const char* name;
  } writable[] = {{&f.temp, "%TEMP%"},
                  {&f.localAppData, "%LOCALAPPDATA%"},
                  {&f.appData, "%APPDATA%"},
                  {&f.publicFolder, "%PUBLIC%"},
                  {&f.programData, "%ProgramData%"}};
  // Windows' own antivirus runs from %ProgramData%, from a folder only the
  // system may write to.
  const bool defender = !f.programData.empty() && withinFolder(path, f.programData + "\\Microsoft\\Windows Defender");
  if (defender) return {PathPlace::Kind::System, ""};
  for (const auto& w : writable) {
    if (!w.folder->empty() && withinFolder(path, *w.folder) && !samePath(path, *w.folder)) {
      place = {PathPlace::Kind::UserWritable, w.name};
      break;
    }
  }
  if (place.kind == PathPlace::Kind::Elsewhere && !f.systemDrive.empty() && withinFolder(path, f.systemDrive + "\\Temp")) {
    place = {PathPlace::Kind::UserWritable, f.systemDrive + "\\Temp"};
  }
  // Only the profile's own root: its subfolders are the user's documents.
  if (place.kind == PathPlace::Kind::Elsewhere && !f.userProfile.empty() && samePath(folderOf(path), f.userProfile)) {
    place = {PathPlace::Kind::UserWritable, "%USERPROFILE%"};
  }
  if (place.kind == PathPlace::Kind::Elsewhere) {
    bool system = !f.windows.empty() && withinFolder(path, f.windows);
    for (const std::string& p : f.programFiles) system = system || (!p.empty() && withinFolder(path, p));
    // Returning here keeps odd folder names below Windows and Program Files from counting as made
    // up.
    if (system) return {PathPlace::Kind::System, ""};
  }
  // The folders on the way, below the profile when the path is in it (a
  // user's name may well hold digits).
  std::string below = folderOf(path);
  // For C:\Users\a8f3k2q9z1\Documents\x.exe only "\Documents" is looked at; elsewhere just the
  // drive is cut off.
  if (!f.userProfile.empty() && withinFolder(below, f.userProfile)) {
    below = below.substr(std::min(below.size(), f.userProfile.size()));
  } else if (isAbsolute(below) || (below.size() == 2 && below[1] == ':')) {
    below = below.substr(2);
  }
  for (const std::string& folder : namesOf(below)) {
    if (!looksGenerated(folder)) continue;
    // Outside the writable folders the made-up name is itself the ground; inside them the kind
    // stays and only the wording gains the folder.
    if (place.kind == PathPlace::Kind::Elsewhere) return {PathPlace::Kind::GeneratedName, folder};
    place.name = fillText(words.madeUpIn, {folder, place.name});
    break;
  }
  return place;
}

HostFinding classifyEntry(const AutostartEntry& entry, const HostFolders& folders,
                          const std::vector<KnownPayload>& known, const FileFactsOf& facts,
                          const HostReasonWords& words) {
  HostFinding out;
  out.entry = entry;
  // The same file as a stick's payload re-infects every stick. Never a
  // file of Windows' own or of Program Files: a stick's copy of a system
  // program is not the system's program.
  for (const std::string& file : entry.files) {
    // With nothing known to compare, facts is not called at all. Only the kind of place counts
    // here, so no words are passed.
    if (known.empty() || !isAbsolute(file) || placeOf(file, folders).kind == PathPlace::Kind::System) continue;
    const std::optional<FileFacts> now = facts ? facts(file) : std::nullopt;
    if (!now) continue;
    for (const KnownPayload& k : known) {
      // Name, size and hash must all agree; a payload without a hash never matches, so a missing
      // hash cannot pass for equal.
      if (asciiLower(k.name) != asciiLower(lastName(file)) || k.size != now->size || k.hash.empty() || k.hash != now->hash) continue;
      out.cls = HostClass::ReinfectsSticks;
      out.files.push_back(file);
      if (out.why.empty()) out.why = fillText(words.sameAsPayload, {file, k.seen});
      break;
    }
  }
  // A match ends it here, so the files listed are the matching ones alone, without others from the
  // same entry.
  if (out.cls == HostClass::ReinfectsSticks) return out;

  const PathPlace program = placeOf(entry.program, folders, words);
  // A launcher goes on although it lies in a system folder itself, because its files decide. Any
  // other program in a system folder ends here, and the startup script check below is skipped as
  // well.
  if (!entry.launcher && program.kind == PathPlace::Kind::System) return out;
  const std::string host = lastName(entry.program);
  if (entry.launcher) {
    for (const std::string& file : entry.files) {
      const PathPlace p = placeOf(file, folders, words);
      if (!flaggedPlace(p)) continue;
      out.files.push_back(file);
      if (out.why.empty()) out.why = fillText(words.launcherRuns, {host, file, placeWords(p, words)});
    }
    if (out.files.empty() && runsInlineScript(entry)) out.why = fillText(words.inlineScript, {host});
  } else if (entry.kind != AutostartKind::Process && flaggedPlace(program)) {
    // A running program is only shown for what it runs: drivemend itself
    // and every program installed for one user run from such folders.
    out.files.push_back(entry.program);
    out.why = fillText(words.runsProgram, {entry.program, placeWords(program, words)});
  }
  if (entry.kind == AutostartKind::StartupItem) {
    for (const std::string& file : entry.files) {
      // A startup item's script is flagged even where its folder is not, say D:\tools\a.vbs. Only
      // the first such script is taken, and an earlier reason is kept.
      if (!isScriptName(file) || placeOf(file, folders).kind == PathPlace::Kind::System) continue;
      if (std::none_of(out.files.begin(), out.files.end(), [&](const std::string& f) { return samePath(f, file); })) {
        out.files.push_back(file);
      }
      if (out.why.empty()) out.why = fillText(words.startupScript, {file});
      break;
    }
  }
  // The reason alone sets the class. Files may still be empty, as for inline script text or
  // relative names dropped below, so a caller must not read an empty list as not flagged.
  if (!out.why.empty()) out.cls = HostClass::Suspicious;
  // Only files are quarantined: a script host's own program never.
  out.files.erase(std::remove_if(out.files.begin(), out.files.end(),
                                 [&](const std::string& f) { return !isAbsolute(f); }),
                  out.files.end());
  return out;
}

namespace {

constexpr const char* kAdvanced = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
constexpr const char* kPolicy = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kShowAll = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\Folder\\Hidden\\SHOWALL";

// One setting: the number that shows everything (nullopt: no value at
// all), the number Windows has without one, and the numbers Explorer's
// own choices write.
struct SettingRule {
  const char* hive;
  const char* key;
  const char* name;
  std::optional<std::uint32_t> shown;
  std::optional<std::uint32_t> absentMeans;
  std::vector<std::uint32_t> choices;
  std::string HostReasonWords::*words;  // what it does when it hides
};

const std::vector<SettingRule>& rules() {
  static const std::vector<SettingRule> r = {
      {"HKCU", kAdvanced, "Hidden", 1u, 2u, {1u, 2u}, &HostReasonWords::hiddenNotShown},
      {"HKCU", kAdvanced, "ShowSuperHidden", 1u, 0u, {0u, 1u}, &HostReasonWords::superHiddenNotShown},
      {"HKCU", kAdvanced, "HideFileExt", 0u, 1u, {0u, 1u}, &HostReasonWords::extensionsHidden},
      {"HKCU", kPolicy, "NoFolderOptions", std::nullopt, 0u, {0u}, &HostReasonWords::folderOptionsGone},
      {"HKLM", kPolicy, "NoFolderOptions", std::nullopt, 0u, {0u}, &HostReasonWords::folderOptionsGoneForAll},
      {"HKLM", kShowAll, "CheckedValue", 1u, 1u, {1u}, &HostReasonWords::showHiddenBroken},
  };
  return r;
}

const SettingRule* ruleOf(const ExplorerSetting& s) {
  for (const SettingRule& r : rules()) {
    if (s.hive == r.hive && s.key == r.key && s.name == r.name) return &r;
  }
  return nullptr;
}

bool hides(const SettingRule& r, const ExplorerSetting& s) {
  if (s.otherType) return true;
  // A missing value counts as the number Windows has without one: for "Hidden" that is 2, which is
  // not 1, so it hides.
  const std::optional<std::uint32_t> value = s.value ? s.value : r.absentMeans;
  // Where the rule wants no value, a 0 is as good as none: NoFolderOptions missing or 0 does not
  // hide, 1 does.
  return value != r.shown && !(value == 0u && !r.shown);
}

// No choice of Explorer's own writes it.
bool tampered(const SettingRule& r, const ExplorerSetting& s) {
  if (s.otherType) return true;
  // A missing value never counts as tampered. Hidden=2 is among the choices, Hidden=0 is not.
  return s.value && std::find(r.choices.begin(), r.choices.end(), *s.value) == r.choices.end();
}

std::string valueText(const ExplorerSetting& s, const HostReasonWords& words) {
  if (s.otherType) return fillText(words.notANumber, {s.name});
  return s.name + "=" + (s.value ? std::to_string(*s.value) : words.notSet);
}

}  // namespace

// Values are left unset for the reader to fill in; hive, key and name must stay as given, case
// included, or ruleOf finds no rule and the setting is passed over.
std::vector<ExplorerSetting> explorerSettingsToRead() {
  std::vector<ExplorerSetting> out;
  for (const SettingRule& r : rules()) out.push_back({r.hive, r.key, r.name, std::nullopt, false});
  return out;
}

std::vector<ExplorerFinding> classifyExplorer(const std::vector<ExplorerSetting>& settings,
                                              const HostReasonWords& words) {
  // Settled over both hives before any finding is made: with CheckedValue=0 under HKLM, an
  // ordinary Hidden=2 under HKCU is reported as HidesFiles too.
  bool worm = false;
  for (const ExplorerSetting& s : settings) {
    const SettingRule* r = ruleOf(s);
    worm = worm || (r && hides(*r, s) && tampered(*r, s));
  }
  std::vector<ExplorerFinding> out;
  for (const char* hive : {"HKCU", "HKLM"}) {
    ExplorerFinding f;
    std::string why;
    for (const ExplorerSetting& s : settings) {
      const SettingRule* r = ruleOf(s);
      if (!r || s.hive != hive || !hides(*r, s)) continue;
      // Only the first change's key is named here; a hive's later ones may lie under another key,
      // which each change carries itself.
      if (f.changes.empty()) f.finding.entry.where = s.hive + "\\" + s.key;
      // Keeps the number that shows files again beside the setting, or nullopt where the value
      // should not exist.
      f.changes.push_back({s, r->shown});
      why += (why.empty() ? "" : ", ") + words.*(r->words) + " (" + valueText(s, words) + ")";
      // The command stays as the registry spells it, whatever the language.
      f.finding.entry.command += (f.finding.entry.command.empty() ? "" : " ") + valueText(s, HostReasonWords{});
    }
    if (f.changes.empty()) continue;
    f.finding.entry.kind = AutostartKind::ExplorerSettings;
    f.finding.entry.hive = hive;
    f.finding.entry.machineWide = std::string(hive) == "HKLM";
    // Without a tampered value the same settings are still reported, but as NotFlagged and worded
    // as Windows' own state.
    f.finding.cls = worm ? HostClass::HidesFiles : HostClass::NotFlagged;
    f.finding.why = worm ? why : fillText(words.asWindowsHasIt, {why});
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace drivemend
