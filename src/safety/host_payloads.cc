/*
 * Builds the list of known payloads from the history of earlier runs, starting from the shortcuts
 * those runs deleted. The files the shortcuts started are looked up first among the run's own kept
 * deletions and then on the stick, if it is the same one. Both ways feed one list without
 * duplicates, which checkHost compares with the host's files.
 */
#include "drivemend/safety/host_payloads.h"

#include <algorithm>
#include <set>

#include "drivemend/core/shortcut_payload.h"
#include "drivemend/platform/ascii_case.h"
#include "drivemend/platform/path_text.h"
#include "drivemend/safety/payload.h"
#include "drivemend/safety/quarantine_pack.h"
#include "drivemend/safety/run_journal.h"
#include "drivemend/safety/undo.h"

namespace drivemend::safety {

std::vector<KnownPayload> knownPayloads(FileSystem& fs, Volumes& volumes, const std::string& programFolder) {
  std::vector<KnownPayload> out;
  std::set<std::string> have;
  const auto add = [&](const std::string& path, std::int64_t size, const std::string& hash, const std::string& seen) {
    // Name, size and hash together make a duplicate, with the name's case ignored; the first
    // sighting keeps its note. An entry without a hash is refused.
    if (hash.empty() || !have.insert(asciiLower(lastName(path)) + "|" + std::to_string(size) + "|" + hash).second) return;
    out.push_back({lastName(path), size, hash, seen});
  };
  for (const RunRecord& run : readHistory(fs, programFolder)) {
    // Host runs are the ones cleanHost writes; they record changes to the PC and not to a stick.
    if (run.header.kind == "host") continue;
    // The moves are gathered before the shortcuts are read, because each path a shortcut leads to
    // is translated through them.
    std::vector<FolderMove> moves;
    for (const Change& c : run.changes) {
      if (c.kind == ChangeKind::Move) moves.push_back({c.path, c.to});
    }
    // The files the run's deleted shortcuts started, where they are now.
    std::vector<std::string> candidates;
    for (const Change& c : run.changes) {
      if (c.kind != ChangeKind::Delete || !c.shortcut || !c.shortcut->readable) continue;
      for (const PayloadCandidate& p :
           payloadCandidates(c.path, c.shortcut->target, c.shortcut->arguments, c.shortcut->workingDir)) {
        const std::string path = afterMoves(p.path, moves);
        if (std::none_of(candidates.begin(), candidates.end(), [&](const std::string& x) { return asciiLower(x) == asciiLower(path); })) {
          candidates.push_back(path);
        }
      }
    }
    if (candidates.empty()) continue;
    const auto isCandidate = [&](const std::string& path) {
      return std::any_of(candidates.begin(), candidates.end(), [&](const std::string& x) { return asciiLower(x) == asciiLower(path); });
    };
    std::vector<std::string> kept;
    for (const Change& c : run.changes) {
      // The journal already holds size and hash for these, so the stick need not be plugged in.
      if (c.kind != ChangeKind::Delete || !c.kept || c.hash.empty() || !isCandidate(c.path)) continue;
      add(c.path, c.info.size, c.hash, c.path + " (run " + run.header.id + ")");
      kept.push_back(asciiLower(c.path));
    }
    std::string why;
    bool sameStick = false;
    bool asked = false;
    for (const std::string& path : candidates) {
      if (std::find(kept.begin(), kept.end(), asciiLower(path)) != kept.end()) continue;
      // The drive is compared once per run at most, and only when a candidate was not among the
      // kept files. On another drive the same path could be an unrelated file, so the search ends
      // there.
      if (!asked) {
        asked = true;
        sameStick = sameDrive(volumes, run.header, why);
      }
      if (!sameStick) break;
      Result<EntryInfo> info = fs.entryInfo(path);
      if (!info || info->kind != EntryInfo::Kind::File) continue;
      Result<std::string> hash = fileHash(fs, path);
      if (hash) add(path, info->size, *hash, path + " (on the stick, run " + run.header.id + ")");
    }
  }
  return out;
}

}  // namespace drivemend::safety
