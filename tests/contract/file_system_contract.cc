// The cases of the FileSystem contract. Each builds its drives behind the
// file system's back (through the machine, as a drive stands before the
// program runs), then asks only the file system under test: the preview's
// layer is held to what the drive would answer after the same changes.

#include "file_system_contract.h"

#include <optional>

#include "contract_cases.h"

namespace drivemend::test {

namespace {

namespace fs = std::filesystem;
using namespace contract;

// Where implementations answer differently, the case's last field says how
// and which quirk of file_system_contract.h stands for it.
constexpr const char* kWineAttributes =
    "Wine: files also read archive, folders drop archive and read-only (FilesAlwaysReportArchive, "
    "FoldersDropArchiveAndReadOnly): the read-backs allow for it";
constexpr const char* kLinks =
    "POSIX refuses a link's attributes, Windows and the preview's layer set the link's own; Wine: no link to a "
    "file, a folder link's deletion refused, its target's hidden and system bits shown (UnixLinksSeenThroughWine)";

// Each entry gives a name, the step that builds the drives, the check, and the differences text.
// The name also becomes the test's name in GoogleTest, so it must be unique and hold only letters,
// digits and underscores.
std::vector<ContractCase> makeCases() {
  // For checks that start from empty drives; the test body has already made E:, F: and G: by then.
  const auto nothing = [](TestMachine&, ContractSubject&) {};
  return {
      {"LookupsMatchPatternsCaseAndFilters", lookupFolder, lookupsMatchPatternsCaseAndFilters, ""},
      {"OneLookupAtATime", lookupFolder, oneLookupAtATime, ""},
      {"DeletingDuringALookupDisturbsNothing", lookupFolder, deletingDuringALookupDisturbsNothing, ""},
      {"NamesOutsideTheCodePage",
       [](TestMachine& m, ContractSubject&) {
         m.file('E', "U/照片.jpg", "far east");
         m.file('E', "U/صورة.jpg", "arabic");
         m.folder('E', "U/Фото", attr::Hidden);
       },
       namesOutsideTheCodePage, ""},
      {"AttributesAreReplaced",
       [](TestMachine& m, ContractSubject&) {
         m.file('E', "a.txt");
         m.folder('E', "F");
       },
       attributesAreReplaced, kWineAttributes},
      {"DeletionRefusesReadOnly",
       [](TestMachine& m, ContractSubject&) {
         // These names must match the rows of deletionRefusesReadOnly. One left out here fails at
         // its setAttributes, and one added only here is still listed when the check expects an
         // empty folder.
         for (const char* name :
              {"plain.txt", "shortcut.lnk", "archive.dat", "hidden.exe", "readonly.txt", "autorun.inf", "kept.doc"}) {
           m.file('E', std::string("D/") + name, name);
         }
       },
       deletionRefusesReadOnly, ""},
      {"ByteLengths",
       [](TestMachine& m, ContractSubject&) {
         m.file('E', "empty.bin", "");
         m.file('E', "one.bin", "1");
         m.file('E', "bad.exe", std::string(1500, 'v'));
         m.file('E', "large.bin", std::string(100000, 'l'));
         m.file('E', "hidden.sys", std::string(2500, 'h'), kHS);
         m.file('E', "Folder/deep.txt", "deep");
         m.file('E', "readonly.txt", "read-only", attr::ReadOnly);
       },
       byteLengths, ""},
      {"DrivesReady", nothing, drivesReady, ""},
      {"FoldersAreMadeAndRemoved",
       [](TestMachine& m, ContractSubject&) { m.file('E', "Full/hidden.txt", "h", attr::Hidden); },
       foldersAreMadeAndRemoved, kWineAttributes},
      {"NamesNoFolderMayHave", nothing, namesNoFolderMayHave, ""},
      {"FoldersMoveWithWhatTheyHold",
       [](TestMachine& m, ContractSubject&) {
         m.file('E', "Old/inner.txt", "kept", attr::Hidden);
         m.file('E', "Old/Deep/more.dat", "more");
         // The files above already brought Old into being; this call gives the existing folder its
         // attributes, which must travel with it in the move.
         m.folder('E', "Old", kHS);
         m.folder('E', "Taken");
       },
       foldersMoveWithWhatTheyHold, kWineAttributes},
      {"AFolderMovedToAReachableName",
       [](TestMachine& m, ContractSubject&) {
         m.file('E', "Фото/pic.jpg", "pic", kHS);
         m.file('E', "Фото/фо.txt", "unreachable");
         m.folder('E', "Фото", attr::Hidden);
       },
       aFolderMovedToAReachableName, kWineAttributes},
      {"SubFoldersOfARoot",
       [](TestMachine& m, ContractSubject&) {
         // Made out of order on purpose of the sorting check: subFolders must give A, b, Hidden,
         // photos2. Compared by plain bytes, b would come after Hidden.
         m.folder('E', "photos2");
         m.folder('E', "b");
         m.folder('E', "A/Deeper");
         m.folder('E', "Hidden", kHS);
         m.folder('E', "Фото/Внутри");
         m.folder('E', "照片", attr::Hidden);
         m.file('E', "file.txt");
         m.file('E', "A/file.txt");
       },
       subFoldersOfARoot, ""},
      {"ATreeIsTakenDownAsItIsListed",
       [](TestMachine& m, ContractSubject&) {
         // Read-only as well as hidden, so the walk gets rid of it only by clearing the attributes
         // before the deletion.
         m.file('E', "RECYCLER/S-1-5/virus.exe", "v", kHS | attr::ReadOnly);
         m.file('E', "RECYCLER/S-1-5/deeper/more.dat", "more", attr::Hidden);
         m.file('E', "RECYCLER/S-1-5/deeper/plain.txt", "plain");
         m.file('E', "RECYCLER/autorun.inf", "[autorun]", kHS | attr::ReadOnly);
         m.folder('E', "RECYCLER/S-1-5/deeper/empty", attr::Hidden);
         m.folder('E', "RECYCLER/S-1-5", kHS);
         m.folder('E', "RECYCLER", kHS);
         // Lies outside the tree and must be the one entry left on E: when the walk is done.
         m.file('E', "keep.txt", "keep");
       },
       aTreeIsTakenDownAsItIsListed, ""},
      {"LinksAreListedButNeverEntered", linksOutOfTheDrive, linksAreListedButNeverEntered, kLinks},
      {"ALinksAttributesAreItsOwn", linksOutOfTheDrive, aLinksAttributesAreItsOwn, kLinks},
      {"DeletingALinkLeavesItsTarget", linksOutOfTheDrive, deletingALinkLeavesItsTarget, kLinks},
      {"NothingIsReachedThroughALink", linksOutOfTheDrive, nothingIsReachedThroughALink, kLinks},
      {"RefusalsAndTheirCodes",
       [](TestMachine& m, ContractSubject&) {
         m.file('E', "plain.txt", "plain");
         m.file('E', "Folder/inner.txt", "inner");
         m.folder('E', "Empty");
         m.file('E', "locked.txt", "locked", attr::ReadOnly);
         m.file('E', "照片.jpg", "far east");
       },
       refusalsAndTheirCodes, kWineAttributes},
  };
}

}  // namespace

// The default for subjects that do not override it. On Windows it plants nothing and returns
// false, and linksOutOfTheDrive asserts that its two folder links were made, so a subject there
// needs its own version to run the link cases. Elsewhere folder is not used, as a POSIX symbolic
// link does not record what kind of target it has.
bool ContractSubject::plantLink(TestMachine& machine, char letter, const std::string& relative,
                                const fs::path& target, bool folder) {
  (void)folder;
#ifdef _WIN32
  (void)machine;
  (void)letter;
  (void)relative;
  (void)target;
  return false;
#else
  machine.link(letter, relative, target);
  return true;
#endif
}

const std::vector<ContractCase>& fileSystemContractCases() {
  // Built on the first call, so no file depends on the order in which statics are initialised. The
  // vector is never changed afterwards, which keeps the pointers that contractOn takes into it
  // valid.
  static const std::vector<ContractCase> cases = makeCases();
  return cases;
}

std::vector<ContractParam> contractOn(const ContractImplementation& implementation) {
  std::vector<ContractParam> params;
  // Both members are pointers, so nothing is copied: the cases live in the static table, and the
  // implementation must be an object that lasts as long as the tests.
  for (const ContractCase& c : fileSystemContractCases()) params.push_back({&implementation, &c});
  return params;
}

std::string contractCaseName(const ::testing::TestParamInfo<ContractParam>& info) {
  return info.param.contractCase->name;
}

// GoogleTest finds this overload by the parameter's namespace and prints the two names in its
// messages, where it would otherwise dump the bytes of two pointers.
void PrintTo(const ContractParam& param, std::ostream* os) {
  *os << param.implementation->name << ": " << param.contractCase->name;
}

// E: and F: for the drives a case builds, G: mapped to a folder that is
// missing.
TEST_P(FileSystemContract, Holds) {
  const ContractParam& param = GetParam();
  TestMachine machine({DriveSpec('E'), DriveSpec('F'), DriveSpec('G', "removable", "", false)});
  // Made before the drives are filled because arrange may plant links through it. Declared after
  // machine, it is also destroyed before the machine it was made over.
  std::unique_ptr<ContractSubject> subject = param.implementation->make(machine);
  ASSERT_TRUE(subject);
  param.contractCase->arrange(machine, *subject);
  // A failed ASSERT inside arrange returns only from that function, so the test has to stop here
  // itself; otherwise the check would run on half-built drives.
  if (HasFatalFailure()) return;
  subject->arranged();
  // Declared outside the if so that the trace lasts to the end of the test and is attached to
  // failures in both check and verify. An empty differences text leaves it unset; the pointer
  // itself must not be null, as its first character is read.
  std::optional<::testing::ScopedTrace> differences;
  if (*param.contractCase->differences) differences.emplace(__FILE__, __LINE__, param.contractCase->differences);
  ContractRun run{machine, *subject, *param.implementation};
  param.contractCase->check(run);
  // Reached even after a fatal failure in check, which returns only from the check.
  // JournalingSubject ends its run here and reports the problems it gathered.
  subject->verify();
}

}  // namespace drivemend::test
