#include "drivemend/platform/path_text.h"

namespace drivemend {

std::string parentOf(std::string_view path) {
  const std::size_t at = path.rfind('\\');
  if (at == std::string_view::npos) return {};
  return std::string(path.substr(0, at == 2 ? 3 : at));
}

std::string lastName(std::string_view path) {
  const std::size_t at = path.rfind('\\');
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string shownPath(std::string_view path) {
  if (path.starts_with("\\\\?\\UNC\\")) return "\\\\" + std::string(path.substr(8));
  if (path.starts_with("\\\\?\\")) return std::string(path.substr(4));
  return std::string(path);
}

bool creatableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return name.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

}  // namespace drivemend
