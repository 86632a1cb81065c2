#include "drivemend/core/shortcut_payload.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "drivemend/platform/ascii_case.h"

namespace drivemend {

namespace {

std::string extensionOf(const std::string& name) {
  const std::size_t slash = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return asciiLower(name.substr(dot + 1));
}

// The file name without folder and extension, lower case: "wscript".
std::string stemOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return asciiLower(name);
}

// Words as cmd splits them: blanks separate, double quotes group (and go).
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(word);
  return out;
}

// cmd's command separators outside quotes: & && | ||.
std::vector<std::string> commands(std::string_view text) {
  std::vector<std::string> out;
  std::string part;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '&' || c == '|')) {
      out.push_back(part);
      part.clear();
      continue;
    }
    part += c;
  }
  out.push_back(part);
  return out;
}

bool isOption(const std::string& word) { return !word.empty() && (word[0] == '/' || word[0] == '-'); }

struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::string raw;  // the arguments as written, for cmd
};

// A file a command runs; `strict` when only its type can tell a program
// from a document the user keeps without an extension (what cmd and start
// open), not when a script host or rundll32 is told to run it.
struct Found {
  std::string path;
  bool strict;
};

std::string joined(const std::vector<std::string>& ws, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < ws.size(); ++i) out += (out.empty() ? "\"" : " \"") + ws[i] + "\"";
  return out;
}

// What one command (a launcher and its words) runs, through cmd and start;
// false when the program is no launcher.
bool scriptsOf(const Launch& launch, int depth, std::vector<Found>& found) {
  if (depth > 4) return true;
  const std::string name = stemOf(launch.program);
  const std::vector<std::string>& a = launch.args;
  const auto firstPlain = [&]() -> std::optional<std::string> {
    for (const std::string& w : a) {
      if (!isOption(w)) return w;
    }
    return std::nullopt;
  };
  if (name == "wscript" || name == "cscript" || name == "mshta") {
    if (std::optional<std::string> script = firstPlain()) {
      const std::string l = asciiLower(*script);
      if (l.rfind("javascript:", 0) != 0 && l.rfind("vbscript:", 0) != 0 && l.rfind("http", 0) != 0) {
        found.push_back({*script, false});
      }
    }
    return true;
  }
  if (name == "rundll32") {
    if (std::optional<std::string> dll = firstPlain()) found.push_back({dll->substr(0, dll->find(',')), false});
    return true;
  }
  if (name == "powershell" || name == "pwsh") {
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
      const std::string l = asciiLower(a[i]);
      if (l == "-file" || l == "-f") found.push_back({a[i + 1], false});
    }
    return true;
  }
  const auto inner = [&](const std::vector<std::string>& ws) {
    if (ws.empty()) return;
    const Launch next{ws[0], {ws.begin() + 1, ws.end()}, joined(ws, 1)};
    if (!scriptsOf(next, depth + 1, found)) found.push_back({ws[0], true});
  };
  if (name == "cmd") {
    const std::string l = asciiLower(launch.raw);
    std::size_t at = std::string::npos;
    for (const char* switchText : {"/c", "/k"}) {
      const std::size_t p = l.find(switchText);
      if (p != std::string::npos && (at == std::string::npos || p < at)) at = p;
    }
    if (at == std::string::npos) return true;
    for (const std::string& command : commands(std::string_view(launch.raw).substr(at + 2))) inner(words(command));
    return true;
  }
  if (name == "start") {
    std::size_t i = 0;
    // Options, and the window title start takes as its first quoted word
    // (written "" by the malware as often as not).
    while (i < a.size() && (isOption(a[i]) || a[i].empty())) ++i;
    inner({a.begin() + static_cast<std::ptrdiff_t>(std::min(i, a.size())), a.end()});
    return true;
  }
  return false;
}

// The path on the stick, or nothing: "..\" and "." folded, "%~dp0" and a
// bare name against the base folder, any drive letter the stick's.
std::optional<std::string> onStick(std::string path, const std::string& base, char letter) {
  if (path.empty()) return std::nullopt;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  std::string folder = base;
  const std::string dp0 = "%~dp0";
  if (asciiLower(path).rfind(dp0, 0) == 0) path = path.substr(dp0.size());
  if (path.find('%') != std::string::npos) return std::nullopt;
  if (path.size() >= 2 && path[1] == ':') {
    folder = "";
    path = path.substr(2);
  }
  if (!path.empty() && path[0] == '\\') {
    if (path.rfind("\\\\", 0) == 0) return std::nullopt;  // a network share
    folder = "";
  }
  std::vector<std::string> parts;
  const auto add = [&](const std::string& text) -> bool {
    std::size_t at = 0;
    while (at <= text.size()) {
      std::size_t next = text.find('\\', at);
      if (next == std::string::npos) next = text.size();
      const std::string part = text.substr(at, next - at);
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      at = next + 1;
    }
    return true;
  };
  if (!add(folder) || !add(path) || parts.empty()) return std::nullopt;
  std::string out = std::string(1, letter) + ":";
  for (const std::string& part : parts) out += "\\" + part;
  return out;
}

}  // namespace

std::vector<LaunchedFile> launchedFiles(const std::string& program, const std::string& arguments) {
  const std::vector<std::string> args = words(arguments);
  if (stemOf(program) == "regsvr32") {
    for (const std::string& w : args) {
      if (!isOption(w)) return {{w, true, false}};
    }
    return {};
  }
  std::vector<Found> found;
  if (!scriptsOf(Launch{program, args, arguments}, 0, found)) return {{program, false, true}};
  std::vector<LaunchedFile> out;
  for (const Found& f : found) out.push_back({f.path, true, f.strict});
  return out;
}

bool isRunnableName(const std::string& name) {
  static const std::array<const char*, 20> kinds = {"exe", "com", "scr", "pif", "bat", "cmd", "vbs",
                                                    "vbe", "js",  "jse", "wsf", "wsh", "hta", "ps1",
                                                    "dll", "cpl", "msi", "jar", "lnk", "reg"};
  const std::string ext = extensionOf(name);
  return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return ext == k; });
}

bool isDocumentName(const std::string& name) {
  static const std::array<const char*, 34> kinds = {
      "doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf", "txt", "rtf", "odt", "ods", "odp",
      "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "heic", "webp", "mp3", "wav", "m4a",
      "mp4", "avi", "mkv", "mov", "wmv", "zip", "rar", "7z", "csv", "epub"};
  const std::string ext = extensionOf(name);
  return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return ext == k; });
}

std::vector<PayloadCandidate> payloadCandidates(const std::string& shortcutPath, const std::string& target,
                                                const std::string& arguments, const std::string& workingDir) {
  std::vector<PayloadCandidate> out;
  if (shortcutPath.size() < 3 || shortcutPath[1] != ':') return out;
  const char letter = shortcutPath[0];
  const std::size_t slash = shortcutPath.rfind('\\');
  // The folder a bare name is looked for in: the working folder when it is
  // on a drive (or %~dp0), else the shortcut's own.
  std::string base = shortcutPath.substr(2, slash == std::string::npos ? 0 : slash - 2);
  if (!workingDir.empty() && asciiLower(workingDir).rfind("%~dp0", 0) != 0 && workingDir.find('%') == std::string::npos) {
    if (std::optional<std::string> wd = onStick(workingDir, base, letter)) base = wd->substr(2);
  }
  std::vector<Found> found;
  const bool launcher = scriptsOf(Launch{target, words(arguments), arguments}, 0, found);
  if (!launcher) found = {{target, true}};
  for (const Found& f : found) {
    std::optional<std::string> path = onStick(f.path, base, letter);
    if (!path || isDocumentName(*path)) continue;
    if (f.strict && !isRunnableName(*path)) continue;
    const auto same = [&](const PayloadCandidate& c) { return asciiLower(c.path) == asciiLower(*path); };
    if (std::none_of(out.begin(), out.end(), same)) out.push_back({*path, launcher});
  }
  return out;
}

}  // namespace drivemend
