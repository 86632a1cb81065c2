// Reading and writing the virus list file's bytes.
//
// The reader keeps the quirks of the first release on purpose: lists that
// users have carried from machine to machine for years were written and
// hand-edited against them, and must load into the very same entries.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "drivemend/core/virus_list.h"

namespace drivemend {

namespace {

constexpr std::string_view kNamePrefix = "File Name: ";
constexpr std::string_view kSizePrefix = "File Size: ";
// Both prefixes are this long; the reader skips that many characters of a
// line without looking at them.
constexpr std::size_t kPrefixLength = 11;

// Line-by-line reading with the old run-time library's notion of the end of
// the file: it is reached as soon as no character follows the line just read.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}

  // False when nothing is left to read; the target then keeps its text.
  bool readLine(std::string_view& line) {
    if (atEnd()) return false;
    const std::size_t end = m_bytes.find('\n', m_pos);
    std::size_t next = end == std::string_view::npos ? m_bytes.size() : end + 1;
    std::size_t stop = end == std::string_view::npos ? m_bytes.size() : end;
    // CR LF is the line end we write; a bare LF comes from hand edits. A CR
    // anywhere else is part of the text, so such a name survives a round trip.
    if (end != std::string_view::npos && stop > m_pos && m_bytes[stop - 1] == '\r') --stop;
    line = m_bytes.substr(m_pos, stop - m_pos);
    m_pos = next;
    return true;
  }

  bool atEnd() const { return m_pos >= m_bytes.size(); }
  std::size_t position() const { return m_pos; }

 private:
  std::string_view m_bytes;
  std::size_t m_pos = 0;
};

// A line shorter than a prefix carries no value: the field keeps the one it
// had, which is how a blank line ends up repeating the previous entry.
void takeValue(std::string_view line, const CodePage& codePage, std::string& field) {
  if (line.size() < kPrefixLength) return;
  field = codePage.decode(line.substr(kPrefixLength));
}

}  // namespace

VirusListFile parseVirusListFile(std::string_view bytes, const CodePage& codePage) {
  VirusListFile file;
  VirusList& list = file.list;
  // Two lines an entry: the columns are sized once rather than grown
  // entry by entry (a full list is 32,767 of them).
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  list.reserve(static_cast<int>(std::min<std::size_t>(lines / 2 + 1, VirusList::kMaxEntries)));
  LineReader reader(bytes);
  std::string_view first;
  std::string_view second;
  std::string name;
  std::string size;
  std::size_t pairStart = 0;
  for (;;) {
    pairStart = reader.position();
    reader.readLine(first);
    if (reader.atEnd()) break;
    reader.readLine(second);
    if (reader.atEnd()) break;
    if (!first.empty() || !second.empty()) {
      takeValue(first, codePage, name);
      takeValue(second, codePage, size);
      // A full list refuses every further entry, the final one included, so
      // reading on could not change the list; the rest is kept as it is.
      if (!list.append(name, size)) {
        file.unread = bytes.substr(pairStart);
        return file;
      }
    }
  }
  // The last pair is taken without the empty-pair test; "second" may still
  // hold the previous pair's size line when the file has an odd line count.
  takeValue(first, codePage, name);
  takeValue(second, codePage, size);
  if (!list.append(std::move(name), std::move(size))) file.unread = bytes.substr(pairStart);
  return file;
}

VirusList parseVirusList(std::string_view bytes, const CodePage& codePage) {
  return parseVirusListFile(bytes, codePage).list;
}

std::string formatVirusList(const VirusList& list, const CodePage& codePage) {
  std::string out;
  out.reserve(static_cast<std::size_t>(list.size()) * 40);
  for (int i = 0; i < list.size(); ++i) {
    out += kNamePrefix;
    out += codePage.encode(list.name(i));
    out += "\r\n";
    out += kSizePrefix;
    out += codePage.encode(list.sizeText(i));
    out += "\r\n";
  }
  return out;
}

std::string virusListPath(const Environment& env) { return env.programFolder() + "\\VS\\VS.exe"; }

Result<std::string> readVirusListFile(FileSystem& fs, const Environment& env) {
  const std::string path = virusListPath(env);
  // Held until the bytes are in: only the reading is kept apart from saves.
  const Result<std::unique_ptr<FileLock>> lock = fs.lockFile(path);
  return fs.readFile(path);
}

std::string readVirusListBytes(FileSystem& fs, const Environment& env) {
  Result<std::string> bytes = readVirusListFile(fs, env);
  return bytes.isOk() ? std::move(bytes.value()) : std::string();
}

VirusList LoadVirusList(FileSystem& fs, const Environment& env) {
  return parseVirusList(readVirusListBytes(fs, env), env.codePage());
}

}  // namespace drivemend
