/*
 * Finds the files that deleted shortcuts pointed to and removes them. findPayloads() takes
 * candidate paths from each readable shortcut, corrects them for folders moved since, and keeps
 * existing plain files; removePayloads() then deletes these and records each outcome in its
 * Payload.
 */
#include "drivemend/safety/payload.h"

#include <algorithm>

#include "drivemend/core/shortcut_payload.h"

namespace drivemend::safety {

// The first move that fits decides, and later ones are not applied to its result. With "E:\A"
// moved to "E:\B", "E:\A\x" becomes "E:\B\x", while "E:\AB" stays. Case must match.
std::string afterMoves(const std::string& path, const std::vector<FolderMove>& moves) {
  for (const FolderMove& m : moves) {
    if (m.to.empty()) continue;
    if (path == m.from) return m.to;
    if (path.size() > m.from.size() && path.compare(0, m.from.size(), m.from) == 0 && path[m.from.size()] == '\\') {
      return m.to + path.substr(m.from.size());
    }
  }
  return path;
}

std::vector<Payload> findPayloads(FileSystem& fs, const std::vector<DeletedShortcut>& shortcuts,
                                  const std::vector<FolderMove>& moves) {
  std::vector<Payload> out;
  for (const DeletedShortcut& s : shortcuts) {
    if (!s.note.readable) continue;
    for (PayloadCandidate c : payloadCandidates(s.path, s.note.target, s.note.arguments, s.note.workingDir)) {
      c.path = afterMoves(c.path, moves);
      // Compared after the moves, so two shortcuts to one file give one payload.
      if (std::any_of(out.begin(), out.end(), [&](const Payload& p) { return p.path == c.path; })) continue;
      // A folder is the user's (the hidden one the shortcut opens), and a
      // link may lead off the drive: only a plain file is ever a payload.
      Result<EntryInfo> info = fs.entryInfo(c.path);
      if (!info || info->kind != EntryInfo::Kind::File) continue;
      out.push_back({c.path, s.path, false, ErrorCode::InvalidArgument, false});
    }
  }
  return out;
}

void removePayloads(FileSystem& fs, std::vector<Payload>& payloads) {
  for (Payload& p : payloads) {
    // Read-only files may be refused by deleteFile(), so the bit is cleared first. A failure is
    // noted and the next payload still gets its turn.
    if (Result<std::uint32_t> attributes = fs.getAttributes(p.path); attributes && (*attributes & attr::ReadOnly)) {
      const Status cleared = fs.setAttributes(p.path, *attributes & ~attr::ReadOnly & ~attr::Directory);
      if (!cleared) {
        p.failed = true;
        p.problem = cleared.code();
        continue;
      }
    }
    const Status done = fs.deleteFile(p.path);
    p.removed = static_cast<bool>(done);
    if (!done) {
      p.failed = true;
      p.problem = done.code();
    }
  }
}

}  // namespace drivemend::safety
