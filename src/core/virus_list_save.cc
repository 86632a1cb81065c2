// Saving the virus list file: one locked read-modify-write per save.
//
// The window keeps its list from start-up to "X", the command line edits
// the file in between; the file is shared by every drivemend of the user.
// So a save never just writes what one program holds: it reads the file
// under its lock and writes back what that program changed, on top of the
// file as it is.

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "drivemend/core/virus_list.h"

namespace drivemend {

namespace {

using Entry = std::pair<std::string, std::string>;

std::vector<Entry> entriesOf(const VirusList& list) {
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(list.size()));
  for (int i = 0; i < list.size(); ++i) entries.emplace_back(list.name(i), list.sizeText(i));
  return entries;
}

// Entries beyond what one list holds go on in the file all the same; the
// next load leaves them unread, and the save after it carries them along.
std::string formatEntries(const std::vector<Entry>& entries, const CodePage& codePage) {
  std::string out;
  VirusList chunk;
  for (const Entry& entry : entries) {
    if (chunk.size() == VirusList::kMaxEntries) {
      out += formatVirusList(chunk, codePage);
      chunk.clear();
    }
    chunk.append(entry.first, entry.second);
  }
  return out + formatVirusList(chunk, codePage);
}

// A three-way merge that counts entries: each stands in the result as often
// as in edited, plus what current gained since loaded, minus what it lost.
std::vector<Entry> merge(const VirusList& loaded, const VirusList& edited, const VirusList& current) {
  // Nobody else wrote since the load (the usual case): the window's list is
  // the whole answer.
  if (current == loaded) return entriesOf(edited);
  std::map<Entry, long> wanted;
  for (const Entry& entry : entriesOf(loaded)) --wanted[entry];
  const std::vector<Entry> ours = entriesOf(edited);
  const std::vector<Entry> theirs = entriesOf(current);
  for (const Entry& entry : ours) ++wanted[entry];
  for (const Entry& entry : theirs) ++wanted[entry];
  std::vector<Entry> result;
  std::map<Entry, long> taken;
  for (const std::vector<Entry>* side : {&ours, &theirs}) {
    for (const Entry& entry : *side) {
      long& count = taken[entry];
      if (count < wanted[entry]) {
        result.push_back(entry);
        ++count;
      }
    }
  }
  return result;
}

ListFileOutcome failedAt(ListFileOutcome::Step step, ErrorCode code) {
  ListFileOutcome outcome;
  outcome.failed = step;
  outcome.code = code;
  return outcome;
}

// The locked read-modify-write all saves share. change gets the file as it
// is now (and whether it is there at all) and gives the entries to write,
// or nothing to leave it alone.
template <typename Change>
ListFileOutcome saveLocked(FileSystem& fs, const Environment& env, Change change) {
  const std::string path = virusListPath(env);
  Status folder;
  if (fs.findFirst(path, lookup::Normal).empty()) {
    // Usually fails because the folder is already there; either way the
    // steps below are what matter.
    folder = fs.createFolder(env.programFolder() + "\\VS");
  }
  // When nothing can be done for want of the folder, the folder's own
  // failure (a program folder that cannot be written) is the better reason.
  const auto folderOr = [&folder](ListFileOutcome::Step step, ErrorCode code) {
    if (!folder && folder.code() != ErrorCode::FileAlreadyExists) {
      return failedAt(ListFileOutcome::Step::Write, folder.code());
    }
    return failedAt(step, code);
  };
  Result<std::unique_ptr<FileLock>> lock = fs.lockFile(path);
  if (!lock) return folderOr(ListFileOutcome::Step::Lock, lock.code());

  const Result<std::string> bytes = fs.readFile(path);
  const bool missing = !bytes && (bytes.code() == ErrorCode::FileNotFound || bytes.code() == ErrorCode::PathNotFound);
  if (!bytes && !missing) return failedAt(ListFileOutcome::Step::Read, bytes.code());
  const VirusListFile current =
      parseVirusListFile(bytes ? std::string_view(bytes.value()) : std::string_view(), env.codePage());

  std::optional<std::vector<Entry>> entries = change(current.list, missing);
  if (!entries) return {};
  const Status written = fs.writeFile(path, formatEntries(*entries, env.codePage()) + current.unread);
  if (!written) return folderOr(ListFileOutcome::Step::Write, written.code());
  return {};
}

}  // namespace

ListFileOutcome SaveVirusList(FileSystem& fs, const Environment& env, const VirusList& loaded, const VirusList& list) {
  return saveLocked(fs, env, [&](const VirusList& current, bool missing) {
    // A file that is gone holds nobody's changes to keep: whoever removed
    // it did not mean every entry the window still shows to go.
    return std::optional<std::vector<Entry>>(missing ? entriesOf(list) : merge(loaded, list, current));
  });
}

ListFileOutcome editVirusListFile(FileSystem& fs, const Environment& env, const std::function<bool(VirusList&)>& edit) {
  return saveLocked(fs, env, [&](const VirusList& current, bool) -> std::optional<std::vector<Entry>> {
    VirusList list = current;
    if (!edit(list)) return std::nullopt;
    return entriesOf(list);
  });
}

ListFileOutcome writeVirusListFile(FileSystem& fs, const Environment& env, const VirusList& list) {
  return saveLocked(fs, env,
                    [&](const VirusList&, bool) { return std::optional<std::vector<Entry>>(entriesOf(list)); });
}

ListFileOutcome writeVirusListFileIfMissing(FileSystem& fs, const Environment& env, const VirusList& list,
                                            bool& written) {
  written = false;
  return saveLocked(fs, env, [&](const VirusList&, bool missing) -> std::optional<std::vector<Entry>> {
    if (!missing) return std::nullopt;
    written = true;
    return entriesOf(list);
  });
}

}  // namespace drivemend
