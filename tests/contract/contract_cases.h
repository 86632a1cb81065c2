#pragma once
// What the contract's cases share: the checks of each group of promises
// (lookup_cases.cc, entry_cases.cc, folder_cases.cc, link_cases.cc,
// refusal_cases.cc), the drives more than one case builds, and small
// helpers to ask a file system. The table that puts them together is in
// file_system_contract.cc.

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "file_system_contract.h"

namespace drivemend {

// An error's number in a failure's message, not its bytes.
inline void PrintTo(ErrorCode code, std::ostream* os) { *os << errorNumber(code); }

}  // namespace drivemend

namespace drivemend::test::contract {

inline constexpr std::uint32_t kHS = attr::Hidden | attr::System;

inline std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<std::string> lookupAll(FileSystem& files, const std::string& pattern, int filter) {
  std::vector<std::string> names;
  for (std::string name = files.findFirst(pattern, filter); !name.empty(); name = files.findNext()) {
    names.push_back(name);
    // A lookup that never ends is a fault of its own; stop it here.
    if (names.size() > 1000) break;
  }
  return names;
}

inline std::vector<std::string> found(FileSystem& files, const std::string& pattern, int filter) {
  return sorted(lookupAll(files, pattern, filter));
}

inline bool listed(FileSystem& files, const std::string& folderPattern, const std::string& name) {
  const std::vector<std::string> names = lookupAll(files, folderPattern, lookup::All);
  return std::find(names.begin(), names.end(), name) != names.end();
}

inline std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "ok" or the error's number, to compare and show in one.
inline std::string outcome(const Status& s) {
  return s ? std::string("ok") : "error " + std::to_string(errorNumber(s.code()));
}
template <typename T>
inline std::string outcome(const Result<T>& r) {
  return outcome(r.status());
}

// The attributes a file or a folder reads back after being set, where the
// system keeps less than was set (see the quirks).
inline std::uint32_t fileReads(const ContractRun& run, std::uint32_t set) {
  return run.has(Quirk::FilesAlwaysReportArchive) ? set | attr::Archive : set;
}
inline std::uint32_t folderReads(const ContractRun& run, std::uint32_t set) {
  const std::uint32_t bits = set | attr::Directory;
  return run.has(Quirk::FoldersDropArchiveAndReadOnly) ? bits & ~(attr::Archive | attr::ReadOnly) : bits;
}

// ---- drives more than one case builds ----

// A folder T with one of every kind of entry the patterns and the filters
// tell apart.
void lookupFolder(TestMachine& m, ContractSubject& subject);
// Links on E: to what lies on F:, out of E:'s reach.
void linksOutOfTheDrive(TestMachine& m, ContractSubject& subject);

// ---- the checks ----

void lookupsMatchPatternsCaseAndFilters(ContractRun& run);
void oneLookupAtATime(ContractRun& run);
void deletingDuringALookupDisturbsNothing(ContractRun& run);
void namesOutsideTheCodePage(ContractRun& run);

void attributesAreReplaced(ContractRun& run);
void deletionRefusesReadOnly(ContractRun& run);
void byteLengths(ContractRun& run);
void drivesReady(ContractRun& run);

void foldersAreMadeAndRemoved(ContractRun& run);
void namesNoFolderMayHave(ContractRun& run);
void foldersMoveWithWhatTheyHold(ContractRun& run);
void aFolderMovedToAReachableName(ContractRun& run);
void subFoldersOfARoot(ContractRun& run);
void aTreeIsTakenDownAsItIsListed(ContractRun& run);

void linksAreListedButNeverEntered(ContractRun& run);
void aLinksAttributesAreItsOwn(ContractRun& run);
void deletingALinkLeavesItsTarget(ContractRun& run);
void nothingIsReachedThroughALink(ContractRun& run);

void refusalsAndTheirCodes(ContractRun& run);

}  // namespace drivemend::test::contract
