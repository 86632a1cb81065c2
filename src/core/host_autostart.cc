/*
 * Turns the raw command of an autostart entry into a program path, its arguments and the files it
 * makes run. resolveEntry drives the rest: it splits the command, puts folder values in place of
 * variables, brings paths to one plain form, and then places Windows' own programs and asks
 * launchedFiles for the files. The order matters, since each step reads what the one before left
 * in the entry.
 */
#include "drivemend/core/host_autostart.h"

#include <array>

#include "drivemend/core/shortcut_payload.h"
#include "drivemend/platform/ascii_case.h"

namespace drivemend {

namespace {

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return "";
  const std::size_t to = text.find_last_not_of(" \t");
  return text.substr(from, to - from + 1);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string stemOf(const std::string& path) {
  std::string name = asciiLower(nameOf(path));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool isAbsolute(const std::string& path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// "\\?\C:\x" and "\??\C:\x", as tasks and services sometimes write paths.
std::string plainPath(std::string path) {
  // Slashes are turned first, so a prefix written as "//?/" is recognised below too.
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  for (const char* prefix : {"\\\\?\\", "\\??\\"}) {
    const std::string p = prefix;
    // The prefix goes only when a drive path is left: "\\?\UNC\server\share" keeps it.
    if (path.rfind(p, 0) == 0 && isAbsolute(path.substr(p.size()))) return path.substr(p.size());
  }
  return path;
}

// Folds "." and ".." of an absolute path; one that climbs above its root
// stays as written.
std::string folded(const std::string& path) {
  if (!isAbsolute(path)) return path;
  std::vector<std::string> parts;
  // Starts behind "C:\". Empty parts are dropped too, so "C:\a\\b\..\c\" gives "C:\a\c".
  std::size_t at = 3;
  while (at <= path.size()) {
    std::size_t next = path.find('\\', at);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(at, next - at);
    if (part == "..") {
      if (parts.empty()) return path;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = next + 1;
  }
  std::string out = path.substr(0, 2);
  for (const std::string& part : parts) out += "\\" + part;
  // With no folder left the backslash must come back: "C:\a\.." gives "C:\", as a bare "C:" would
  // not pass isAbsolute.
  return parts.empty() ? out + "\\" : out;
}

// The programs of Windows itself that autostart entries name bare, and the
// folder below %WINDIR% each lives in.
struct SystemProgram {
  const char* stem;
  const char* folder;
  // True for a program that is judged by what it is told to run, not by where it lies itself.
  bool launcher;
};
constexpr std::array<SystemProgram, 13> kSystemPrograms = {{
    {"wscript", "System32", true},
    {"cscript", "System32", true},
    {"mshta", "System32", true},
    {"rundll32", "System32", true},
    {"regsvr32", "System32", true},
    {"cmd", "System32", true},
    {"powershell", "System32\\WindowsPowerShell\\v1.0", true},
    {"pwsh", "", true},
    {"explorer", "", false},
    {"notepad", "System32", false},
    {"reg", "System32", false},
    {"schtasks", "System32", false},
    {"conhost", "System32", false},
}};

// What CreateProcess runs by itself, without a host program.
bool isProgramName(const std::string& name) {
  const std::string n = asciiLower(nameOf(name));
  for (const char* ext : {".exe", ".com", ".bat", ".cmd", ".scr", ".pif"}) {
    const std::string e = ext;
    if (n.size() > e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

bool hasExtension(const std::string& name) {
  const std::string n = nameOf(name);
  const std::size_t dot = n.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < n.size();
}

}  // namespace

const char* autostartKindName(AutostartKind kind) {
  switch (kind) {
    case AutostartKind::RunValue: return "run value";
    case AutostartKind::StartupItem: return "startup item";
    case AutostartKind::ScheduledTask: return "scheduled task";
    case AutostartKind::Process: return "process";
    case AutostartKind::ExplorerSettings: return "explorer settings";
  }
  return "";
}

// An empty folder gets no variable, so "%TEMP%\a.exe" stays as written instead of shrinking to
// "\a.exe". Names are upper case because expandVariables looks them up that way.
std::map<std::string, std::string> HostFolders::variables() const {
  std::map<std::string, std::string> v;
  const auto put = [&](const char* name, const std::string& value) {
    if (!value.empty()) v[name] = value;
  };
  put("APPDATA", appData);
  put("LOCALAPPDATA", localAppData);
  put("TEMP", temp);
  put("TMP", temp);
  put("USERPROFILE", userProfile);
  put("PUBLIC", publicFolder);
  put("PROGRAMDATA", programData);
  put("ALLUSERSPROFILE", programData);
  put("WINDIR", windows);
  put("SYSTEMROOT", windows);
  if (!programFiles.empty()) put("PROGRAMFILES", programFiles[0]);
  if (programFiles.size() > 1) put("PROGRAMFILES(X86)", programFiles[1]);
  put("SYSTEMDRIVE", systemDrive);
  return v;
}

// One pass from left to right; an inserted value is not searched again, so a "%" inside it cannot
// start another variable. "100%%TEMP%\a" first finds an empty name, copies "100%", and then
// expands TEMP from the second "%".
std::string expandVariables(const std::string& text, const std::map<std::string, std::string>& variables) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('%', at);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) break;
    const auto found = variables.find(upper(text.substr(open + 1, close - open - 1)));
    if (found == variables.end()) {
      // Not a variable: the second "%" may open the next one.
      out += text.substr(at, close - at);
      at = close;
      continue;
    }
    out += text.substr(at, open - at) + found->second;
    at = close + 1;
  }
  // What follows the last variable, or an unpaired "%" with its text, is copied unchanged.
  return out + text.substr(std::min(at, text.size()));
}

SplitCommand splitCommand(const std::string& command) {
  const std::string text = trimmed(command);
  if (text.empty()) return {};
  if (text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    if (close == std::string::npos) return {text.substr(1), ""};
    return {text.substr(1, close - 1), trimmed(text.substr(close + 1))};
  }
  const std::size_t blank = text.find_first_of(" \t");
  if (blank == std::string::npos) return {text, ""};
  const std::string first = text.substr(0, blank);
  // CreateProcess tries "C:\Program", then "C:\Program Files\x\app.exe": a
  // blank inside an unquoted path ends the program only after a program's
  // type.
  if (first.find('\\') != std::string::npos && !isProgramName(first)) {
    std::size_t next = blank;
    while (next != std::string::npos) {
      const std::string candidate = text.substr(0, next);
      // A quote in the candidate means it has run into a quoted argument: for C:\tools\run
      // "D:\a.exe b" the cut stays behind C:\tools\run.
      if (isProgramName(candidate) && candidate.find('"') == std::string::npos) {
        return {candidate, trimmed(text.substr(next))};
      }
      next = text.find_first_of(" \t", next + 1);
    }
    // The loop tests only text that ends before a blank; this is the case of "C:\My Tools\a.exe"
    // without arguments.
    if (isProgramName(text) && text.find('"') == std::string::npos) return {text, ""};
  }
  return {first, trimmed(text.substr(blank))};
}

bool samePath(const std::string& a, const std::string& b) { return asciiLower(a) == asciiLower(b); }

bool withinFolder(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() < folder.size()) return false;
  std::string f = asciiLower(folder);
  while (f.size() > 3 && f.back() == '\\') f.pop_back();
  const std::string p = asciiLower(path);
  if (p.compare(0, f.size(), f) != 0) return false;
  // The match must end where a name ends: "C:\Temp2\a" begins with "C:\Temp" but is not in it. A
  // root such as "C:\" already ends in the backslash.
  return p.size() == f.size() || p[f.size()] == '\\' || f.back() == '\\';
}

void resolveEntry(AutostartEntry& entry, const HostFolders& folders) {
  const std::map<std::string, std::string> vars = folders.variables();
  // An entry that comes with its program keeps its own arguments. Splitting happens before
  // variables are expanded, so blanks in a folder's value cannot move the cut.
  if (entry.program.empty()) {
    const SplitCommand split = splitCommand(entry.command);
    entry.program = split.program;
    entry.arguments = split.arguments;
  }
  // Expansion comes first: "%TEMP%\..\a.exe" has no drive letter until then, and folded leaves
  // such text alone.
  entry.program = folded(plainPath(expandVariables(entry.program, vars)));
  entry.arguments = expandVariables(entry.arguments, vars);
  entry.workingDir = folded(plainPath(expandVariables(entry.workingDir, vars)));
  // A bare name of Windows' own programs is the one in its folder; any
  // other bare name is left as it is (the system's search decides).
  if (entry.program.find('\\') == std::string::npos && !folders.windows.empty()) {
    for (const SystemProgram& p : kSystemPrograms) {
      // pwsh is in the table for its launcher mark alone; it has no folder there, so its bare name
      // stays bare.
      if (stemOf(entry.program) != p.stem || std::string(p.stem) == "pwsh") continue;
      const std::string name = hasExtension(entry.program) ? entry.program : entry.program + ".exe";
      entry.program = folders.windows + (*p.folder ? std::string("\\") + p.folder : std::string()) + "\\" + name;
      break;
    }
  }
  entry.launcher = false;
  for (const SystemProgram& p : kSystemPrograms) {
    // Decided by name alone, so a copy of wscript.exe in another folder is a launcher as well.
    if (p.launcher && stemOf(entry.program) == p.stem) entry.launcher = true;
  }
  entry.files.clear();
  for (const LaunchedFile& f : launchedFiles(entry.program, entry.arguments)) {
    std::string path = plainPath(f.path);
    // Only a plain relative name is joined to the working folder: "x.vbs" in C:\Users\Public gives
    // C:\Users\Public\x.vbs. Text with a colon, such as a URL, and "\\server" paths are no names
    // below that folder.
    if (!isAbsolute(path) && isAbsolute(entry.workingDir) && path.find(':') == std::string::npos &&
        path.rfind("\\\\", 0) != 0) {
      path = entry.workingDir + (entry.workingDir.back() == '\\' ? "" : "\\") + path;
    }
    path = folded(path);
    if (path.empty() || (f.strict && f.launched && !isRunnableName(path))) continue;
    bool known = false;
    // The same file in other case is listed once, in its first spelling; the order found is kept,
    // and classifyEntry takes its reason from the first file that fits.
    for (const std::string& have : entry.files) known = known || samePath(have, path);
    if (!known) entry.files.push_back(path);
  }
}

}  // namespace drivemend
