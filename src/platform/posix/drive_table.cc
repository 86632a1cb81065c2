#include "drive_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <array>
#include <utility>

#include "drivemend/platform/ascii_case.h"
#include "drivemend/platform/volumes.h"
#include "unicode_text.h"

namespace drivemend::posix {

namespace {

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::array<std::pair<std::string_view, int>, 5> kTypes = {{
    {"removable", drive_type::Removable},
    {"fixed", drive_type::Fixed},
    {"cdrom", drive_type::CdRom},
    {"remote", drive_type::Remote},
    {"ramdisk", drive_type::RamDisk},
}};

// The same folder as "/" however it is reached: a bind mount of the root
// has a path of its own that no spelling or link check sees through. A
// folder that is not there (yet) is checked by its path alone.
bool isRootFolder(const std::string& folder) {
  struct stat root {};
  struct stat st {};
  return ::stat("/", &root) == 0 && ::stat(folder.c_str(), &st) == 0 && st.st_dev == root.st_dev &&
         st.st_ino == root.st_ino;
}

// Fills the drive from one entry, or says what is wrong with it.
std::string parseEntry(std::string_view entry, MappedDrive& drive) {
  const std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return "expected LETTER=FOLDER[,TYPE[,LABEL]]";
  const std::string_view letter = trim(entry.substr(0, equals));
  if (letter.size() != 1 || !((letter[0] >= 'A' && letter[0] <= 'Z') || (letter[0] >= 'a' && letter[0] <= 'z'))) {
    return "the drive letter must be one letter from A to Z";
  }
  drive.letter = static_cast<char>(letter[0] >= 'a' ? letter[0] - 'a' + 'A' : letter[0]);

  // The label comes last and may itself hold commas.
  std::string_view rest = entry.substr(equals + 1);
  const std::size_t comma1 = rest.find(',');
  const std::string_view folder = trim(rest.substr(0, comma1));
  std::string_view type;
  std::string_view label;
  if (comma1 != std::string_view::npos) {
    rest = rest.substr(comma1 + 1);
    const std::size_t comma2 = rest.find(',');
    type = trim(rest.substr(0, comma2));
    if (comma2 != std::string_view::npos) label = trim(rest.substr(comma2 + 1));
  }

  if (folder.empty()) return "the folder is empty";
  if (folder.front() != '/') return "the folder must be an absolute path";
  const auto control = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  };
  if (control(folder) || control(label)) return "control characters are not allowed";
  // The label is shown in the drive list and taken back from it.
  if (!isValidUtf8(label)) return "the label is not valid UTF-8";
  drive.folder = std::string(folder);
  while (drive.folder.size() > 1 && drive.folder.back() == '/') drive.folder.pop_back();
  // A scan changes attributes and deletes files all over its drive: the
  // machine's own root is never one, however the table spells it.
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(drive.folder, ec);
  if (std::filesystem::path(drive.folder).lexically_normal() == "/" || (!ec && real == "/") ||
      isRootFolder(drive.folder)) {
    return "the root file system is never a drive";
  }

  drive.type = drive_type::Removable;
  if (!type.empty()) {
    const std::string wanted = asciiLower(type);
    const auto known = std::find_if(kTypes.begin(), kTypes.end(), [&](const auto& t) { return t.first == wanted; });
    if (known == kTypes.end()) {
      return "unknown drive type '" + std::string(type) + "' (removable, fixed, cdrom, remote or ramdisk)";
    }
    drive.type = known->second;
  }
  drive.label = std::string(label);
  return {};
}

}  // namespace

ParsedDriveTable parseDriveTable(std::string_view text) {
  ParsedDriveTable result;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    ++number;
    start = end + 1;
    if (trim(entry).empty()) continue;

    MappedDrive drive;
    std::string problem = parseEntry(entry, drive);
    if (problem.empty()) {
      const bool taken = std::any_of(result.drives.begin(), result.drives.end(),
                                     [&](const MappedDrive& d) { return d.letter == drive.letter; });
      if (taken) problem = std::string("drive ") + drive.letter + ": is already in the table";
    }
    if (!problem.empty()) {
      result.drives.clear();
      result.error = "drive table entry " + std::to_string(number) + " '" + std::string(trim(entry)) + "': " + problem;
      return result;
    }
    result.drives.push_back(std::move(drive));
  }
  std::sort(result.drives.begin(), result.drives.end(),
            [](const MappedDrive& a, const MappedDrive& b) { return a.letter < b.letter; });
  return result;
}

}  // namespace drivemend::posix
