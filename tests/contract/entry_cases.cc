// Attributes set and read back, deletions and the read-only refusal, byte
// lengths and drives that are ready.

#include <cctype>

#include "contract_cases.h"

namespace drivemend::test::contract {

// The rows run in order on the same two entries, so each starts from the bits left by the row
// before. After System is set, the next row sets Archive and must read Archive alone:
// setAttributes replaces the bits, it does not add to them.
void attributesAreReplaced(ContractRun& run) {
  FileSystem& files = run.fs();
  struct Row {
    const char* path;
    bool folder;
    std::uint32_t set;
    std::uint32_t reads;  // before the quirks
  };
  const std::vector<Row> rows = {
      {"E:\\a.txt", false, 7, 7},
      {"E:\\A.TXT", false, 0, 0},
      {"E:\\a.txt", false, attr::ReadOnly, attr::ReadOnly},
      {"E:\\a.txt", false, attr::Hidden, attr::Hidden},
      {"E:\\a.txt", false, attr::System, attr::System},
      {"E:\\a.txt", false, attr::Archive, attr::Archive},
      {"E:\\a.txt", false, 39, 39},
      {"E:\\a.txt", false, kHS, kHS},
      // 16 follows what the entry is, whatever is asked.
      {"E:\\a.txt", false, attr::Directory | attr::Archive, attr::Archive},
      {"E:\\a.txt", false, 0, 0},
      {"E:\\F", true, kHS, kHS},
      {"E:\\f", true, 0, 0},
      {"E:\\F", true, 7, 7},
      {"E:\\F", true, attr::Archive, attr::Archive},
      {"E:\\F", true, 39, 39},
      {"E:\\F", true, attr::Hidden, attr::Hidden},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " set " + std::to_string(row.set));
    ASSERT_TRUE(files.setAttributes(row.path, row.set));
    const std::uint32_t expected = row.folder ? folderReads(run, row.reads) : fileReads(run, row.reads);
    // No row reads 99, so a failed read shows as a mismatch and cannot pass for an entry without
    // attributes.
    EXPECT_EQ(expected, files.getAttributes(row.path).valueOr(99));
    // Later lookups go by the new bits.
    const bool normal = (row.reads & kHS) == 0 && !row.folder;
    // A Normal lookup finds a file without hidden or system bits, and no folder at all: a.txt set
    // to ReadOnly is still found, while E:\f set to 0 is not.
    EXPECT_EQ(normal, !files.findFirst(row.path, lookup::Normal).empty());
    EXPECT_FALSE(files.findFirst(row.path, lookup::All).empty());
  }
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\").valueOr(0) & attr::Directory);
}

void deletionRefusesReadOnly(ContractRun& run) {
  FileSystem& files = run.fs();
  struct Row {
    const char* name;
    std::uint32_t attributes;
    bool deleted;
  };
  const std::vector<Row> rows = {
      {"plain.txt", 0, true},
      {"shortcut.lnk", kHS, true},
      {"archive.dat", attr::Archive, true},
      {"hidden.exe", attr::Hidden, true},
      {"readonly.txt", attr::ReadOnly, false},
      {"autorun.inf", kHS | attr::ReadOnly, false},
      {"kept.doc", attr::ReadOnly | attr::Archive, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = std::string("E:\\D\\") + row.name;
    ASSERT_TRUE(files.setAttributes(path, row.attributes));
    std::string upper = path;
    // Taking each byte as unsigned char keeps toupper within its defined range. plain.txt is then
    // deleted as E:\D\PLAIN.TXT, while the reads after it use the name as made.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const Status deleted = files.deleteFile(upper);
    if (row.deleted) {
      EXPECT_TRUE(deleted) << outcome(deleted);
      EXPECT_EQ(ErrorCode::FileNotFound, files.getAttributes(path).code());
      EXPECT_FALSE(listed(files, "E:\\D\\*", row.name));
      // A second deletion must report the file as missing; it may not succeed quietly.
      EXPECT_EQ(ErrorCode::FileNotFound, files.deleteFile(path).code());
    } else {
      EXPECT_EQ(ErrorCode::PermissionDenied, deleted.code());
      EXPECT_TRUE(listed(files, "E:\\D\\*", row.name));
      // The case's arrange step writes each file's own name as its content, so readonly.txt must
      // still have 12 bytes after the refusal.
      EXPECT_EQ(static_cast<std::int64_t>(std::string(row.name).size()), files.fileLength(path).valueOr(-1));
      // Read-only taken away, it goes.
      ASSERT_TRUE(files.setAttributes(path, 0));
      EXPECT_TRUE(files.deleteFile(path));
      EXPECT_FALSE(listed(files, "E:\\D\\*", row.name));
    }
  }
  // Both branches end with the file gone, so only the dot entries remain, and the folder outlives
  // its last file.
  EXPECT_EQ(std::vector<std::string>({".", ".."}), found(files, "E:\\D\\*", lookup::All));
}

void byteLengths(ContractRun& run) {
  FileSystem& files = run.fs();
  const std::vector<std::pair<std::string, std::int64_t>> rows = {
      {"E:\\empty.bin", 0},       {"E:\\one.bin", 1},           {"E:\\bad.exe", 1500},
      {"E:\\BAD.EXE", 1500},      {"E:\\large.bin", 100000},    {"E:\\hidden.sys", 2500},
      {"E:\\Folder\\deep.txt", 4}, {"E:\\readonly.txt", 9},
  };
  // The lengths repeat what the arrange step writes, so the two must change together. A failed
  // call gives -1, which keeps it apart from the true 0 of empty.bin.
  for (const auto& [path, length] : rows) EXPECT_EQ(length, files.fileLength(path).valueOr(-1)) << path;
}

// Needs no arranged files: E: and F: must be ready even when empty.
void drivesReady(ContractRun& run) {
  FileSystem& files = run.fs();
  EXPECT_TRUE(files.driveReady('E'));
  EXPECT_TRUE(files.driveReady('e'));
  EXPECT_TRUE(files.driveReady('F'));
  EXPECT_FALSE(files.driveReady('G')) << "its folder is missing, as with an empty card reader";
  EXPECT_FALSE(files.driveReady('Q')) << "no such drive";
}

}  // namespace drivemend::test::contract
