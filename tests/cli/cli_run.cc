/*
 * Splits captured output into lines and finds a line by exact match.
 */
#include "cli_process.h"

#include <algorithm>

namespace drivemend::test {

std::vector<std::string> CliRun::lines() const {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    // Text after the last line feed still counts: "a\nb" gives two lines, "a\n" one.
    if (end == std::string::npos) end = out.size();
    result.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace drivemend::test
