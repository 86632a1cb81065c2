#include "drivemend/core/settings_file.h"

#include "drivemend/core/access_code.h"

namespace drivemend {

namespace {

// The line's key, without a Windows line end.
bool lineHasKey(std::string_view line, std::string_view key) {
  return line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=';
}

template <typename Each>
void forEachLine(std::string_view text, Each each) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
  }
}

}  // namespace

std::string settingIn(std::string_view text, std::string_view key) {
  std::string value;
  forEachLine(text, [&](std::string_view line) {
    if (lineHasKey(line, key)) value = std::string(line.substr(key.size() + 1));
  });
  return value;
}

std::string withSetting(std::string_view text, std::string_view key, std::string_view value) {
  std::string out;
  bool written = false;
  forEachLine(text, [&](std::string_view line) {
    if (lineHasKey(line, key)) {
      if (written) return;
      out += std::string(key) + "=" + std::string(value) + "\n";
      written = true;
      return;
    }
    out += std::string(line) + "\n";
  });
  if (!written) out += std::string(key) + "=" + std::string(value) + "\n";
  return out;
}

std::string readSetting(FileSystem& fs, const Environment& env, std::string_view key) {
  const Result<std::string> text = fs.readFile(settingsPath(env));
  return text ? settingIn(*text, key) : std::string();
}

Status writeSetting(FileSystem& fs, const Environment& env, std::string_view key, std::string_view value) {
  const Result<std::string> text = fs.readFile(settingsPath(env));
  if (!text && text.code() != ErrorCode::FileNotFound && text.code() != ErrorCode::PathNotFound) return text.code();
  return fs.writeFile(settingsPath(env), withSetting(text ? *text : std::string(), key, value));
}

}  // namespace drivemend
