/*
 * Turns messages, error codes and scan results into the text a command shows. Only the message
 * printer writes to a stream itself; the rest return strings, which the caller prints or embeds.
 * Text from outside takes one of three routes: visible escapes for messages, JSON escapes for
 * objects, and "?" in place of control characters for the plain rows. The functions keep no state
 * between calls, so they can be called in any order.
 */
#include "output.h"

#include <cstdio>

#include "drivemend/core/number_text.h"
#include "drivemend/platform/path_text.h"
#include "drivemend/platform/utf8.h"

namespace drivemend::cli {

int fail(const std::string& program, const std::string& command, const std::string& message, int code) {
  std::string line = program + ": ";
  if (!command.empty()) line += command + ": ";
  // Whatever a message quotes (a drive table entry, say), it stays one line.
  const std::string escaped = quoteInput(message);
  // quoteInput puts one quote at each end, so its result has at least two characters and the
  // length cannot wrap below zero, even for an empty message. Dropping the first and last
  // character leaves only the escaped text.
  line += escaped.substr(1, escaped.size() - 2) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return code;
}

std::string shownProgramFile(const std::string& programFolder, const std::string& relative) {
  const std::string folder = shownPath(programFolder);
  // The folder's first character decides: "/home/u/dm" gives "/", while "C:\dm" or an empty folder
  // gives a backslash.
  const char separator = !folder.empty() && folder[0] == '/' ? '/' : '\\';
  std::string shown = folder + separator + relative;
  // Starts after the folder, because on Linux a backslash can be a real character of a folder's
  // name and must stay.
  for (std::size_t i = folder.size(); i < shown.size(); ++i)
    if (shown[i] == '\\') shown[i] = separator;
  return shown;
}

std::string quoteInput(std::string_view input) {
  std::string out = "'";
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Four characters and the terminator, as in "\x1b", fit in the eight bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string errorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::BadFileName: return "bad file name";
    case ErrorCode::FileNotFound: return "file not found";
    case ErrorCode::FileAlreadyOpen: return "file in use";
    case ErrorCode::DeviceIoError: return "input/output error";
    case ErrorCode::FileAlreadyExists: return "already exists";
    case ErrorCode::DiskFull: return "disk full";
    case ErrorCode::PermissionDenied: return "permission denied";
    case ErrorCode::DiskNotReady: return "drive not ready";
    case ErrorCode::PathFileAccessError: return "path/file access error";
    case ErrorCode::PathNotFound: return "path not found";
    case ErrorCode::InvalidArgument: return "invalid argument";
  }
  // Reached by a code without a case above. With no default in the switch, a compiler can warn
  // when a new enumerator is left out.
  return "error " + std::to_string(errorNumber(code));
}

namespace {

// The point is fixed, whatever separator the user's settings have, because JSON accepts no other.
std::string number(double value) { return numberText(value, '.'); }

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = utf8At(text, i);
    const std::size_t length = step.length;
    if (!step.valid) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    const char c = text[i];
    if (length == 1) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          // The cast matters where char is signed: a byte from 0x80 up would be negative and count
          // as a control character.
          if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
          } else {
            out += c;
          }
      }
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += "\"";
  return out;
}

// One row a line, two fields a row: a control character in a name (a tab,
// a line end) shows as "?", as the code page shows what it cannot; --json
// gives the names exactly.
static std::string oneField(std::string text) {
  // Works byte by byte without harming UTF-8, since the bytes of a multi-byte character are all
  // 0x80 or higher.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

std::string summaryLines(const ScanSummary& summary) {
  std::string out = "changed: " + number(summary.changed) + "\n";
  out += "viruses: " + number(summary.viruses) + "\n";
  out += "renamed: " + number(summary.renamed) + "\n";
  if (summary.complete) out += "not changed: " + std::to_string(summary.notChanged.size()) + "\n";
  for (const RenamedRow& row : summary.renamedFolders) out += oneField(row.oldPath) + "\t" + oneField(row.newPath) + "\n";
  return out;
}

static std::string jsonList(const std::vector<std::string>& paths) {
  std::string out = "[";
  for (std::size_t i = 0; i < paths.size(); ++i) out += (i > 0 ? "," : "") + jsonString(paths[i]);
  return out + "]";
}

std::string summaryJson(const ScanSummary& summary) {
  std::string out = "{\"changed\":" + number(summary.changed) + ",\"viruses\":" + number(summary.viruses) +
                    ",\"renamed\":" + number(summary.renamed);
  if (summary.complete)
    out += ",\"notChanged\":" + jsonList(summary.notChanged) + ",\"notRenamed\":" + jsonList(summary.notRenamed) +
           ",\"notWhole\":" + jsonList(summary.notWhole);
  // The counts before it are always written, so this field can begin with its comma whether or not
  // the three lists were added.
  out += ",\"renamedFolders\":[";
  for (std::size_t i = 0; i < summary.renamedFolders.size(); ++i) {
    if (i > 0) out += ",";
    out += "{\"old\":" + jsonString(summary.renamedFolders[i].oldPath) +
           ",\"new\":" + jsonString(summary.renamedFolders[i].newPath) + "}";
  }
  out += "]}\n";
  return out;
}

std::string notRenamedLines(const ScanSummary& summary) {
  std::string out;
  for (const std::string& path : summary.notRenamed) out += "not renamed: " + oneField(path) + "\n";
  for (const std::string& path : summary.notWhole) out += "not whole after the move: " + oneField(path) + "\n";
  return out;
}

}  // namespace drivemend::cli
