#include "drivemend/core/settings.h"

#include <vector>

namespace drivemend {

namespace {

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

bool isKeyLine(std::string_view line, std::string_view key) {
  return line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=';
}

}  // namespace

std::string settingsPath(const Environment& env) { return env.programFolder() + "\\drivemend.conf"; }

std::optional<std::string> readSetting(FileSystem& fs, const Environment& env, std::string_view key) {
  auto text = fs.readFile(settingsPath(env));
  if (!text) return std::nullopt;
  std::optional<std::string> value;
  for (std::string_view line : linesOf(*text))
    if (isKeyLine(line, key)) value = std::string(line.substr(key.size() + 1));
  return value;
}

Status storeSetting(FileSystem& fs, const Environment& env, std::string_view key, std::string_view value) {
  std::string old;
  if (auto text = fs.readFile(settingsPath(env))) {
    old = std::move(*text);
  } else if (text.code() != ErrorCode::FileNotFound && text.code() != ErrorCode::PathNotFound) {
    return text.code();
  }
  std::string out;
  bool written = false;
  for (std::string_view line : linesOf(old)) {
    if (isKeyLine(line, key)) {
      if (written) continue;
      written = true;
      out.append(key).append("=").append(value).append("\n");
      continue;
    }
    out.append(line).append("\n");
  }
  if (!written) out.append(key).append("=").append(value).append("\n");
  return fs.writeFile(settingsPath(env), out);
}

}  // namespace drivemend
