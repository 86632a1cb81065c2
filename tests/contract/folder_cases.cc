// Folders made, removed and moved, the folders of a root, and a tree taken
// down as the tree removal takes it.

#include <functional>

#include "contract_cases.h"

namespace drivemend::test::contract {

void foldersAreMadeAndRemoved(ContractRun& run) {
  FileSystem& files = run.fs();
  ASSERT_TRUE(files.createFolder("E:\\AutoRun.Inf"));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\autorun.inf").valueOr(0) & attr::Directory);
  EXPECT_EQ(std::vector<std::string>{"AutoRun.Inf"}, found(files, "E:\\AUTORUN.INF", lookup::All)) << "as made";
  EXPECT_EQ(std::vector<std::string>{}, found(files, "E:\\AUTORUN.INF", lookup::Normal));
  EXPECT_EQ(std::vector<std::string>({".", ".."}), found(files, "E:\\AutoRun.Inf\\*", lookup::All));
  EXPECT_EQ(std::vector<std::string>({"E:\\AutoRun.Inf", "E:\\Full"}), files.subFolders("E:\\").valueOr({}));
  // What the scan plants in place of an autorun file: a folder that holds
  // a folder, hidden, system and read-only.
  ASSERT_TRUE(files.createFolder("E:\\AutoRun.Inf\\Deeper"));
  ASSERT_TRUE(files.setAttributes("E:\\AutoRun.Inf", kHS | attr::ReadOnly));
  EXPECT_EQ(folderReads(run, kHS | attr::ReadOnly), files.getAttributes("E:\\AutoRun.Inf").valueOr(0));
  EXPECT_EQ(std::vector<std::string>{"E:\\AutoRun.Inf\\Deeper"}, files.subFolders("E:\\AutoRun.Inf").valueOr({}));

  // Removed only when empty, whatever it holds.
  EXPECT_FALSE(files.removeFolder("E:\\AutoRun.Inf"));
  EXPECT_FALSE(files.removeFolder("E:\\Full")) << "it holds a hidden file";
  ASSERT_TRUE(files.removeFolder("E:\\AUTORUN.INF\\DEEPER"));
  EXPECT_EQ(std::vector<std::string>({".", ".."}), found(files, "E:\\AutoRun.Inf\\*", lookup::All));
  ASSERT_TRUE(files.setAttributes("E:\\AutoRun.Inf", 0));
  ASSERT_TRUE(files.removeFolder("E:\\AutoRun.Inf"));
  EXPECT_EQ(ErrorCode::FileNotFound, files.getAttributes("E:\\AutoRun.Inf").code());
  EXPECT_FALSE(listed(files, "E:\\*", "AutoRun.Inf"));
  // Emptied by deletions, it can go.
  ASSERT_TRUE(files.deleteFile("E:\\Full\\hidden.txt"));
  ASSERT_TRUE(files.removeFolder("E:\\Full"));
  EXPECT_TRUE(files.subFolders("E:\\").valueOr({"?"}).empty());
  EXPECT_TRUE(found(files, "E:\\*", lookup::All).empty());
  // A hidden, system folder is removed as any other.
  ASSERT_TRUE(files.createFolder("E:\\RECYCLER"));
  ASSERT_TRUE(files.setAttributes("E:\\RECYCLER", kHS));
  EXPECT_TRUE(files.removeFolder("E:\\recycler"));
  EXPECT_TRUE(found(files, "E:\\*", lookup::All).empty());
}

void namesNoFolderMayHave(ContractRun& run) {
  FileSystem& files = run.fs();
  for (const std::string path : {"E:\\a?b", "E:\\a*b", "E:\\a<b", "E:\\a>b", "E:\\a|b", "E:\\a\"b", "E:\\a:b"}) {
    EXPECT_FALSE(files.createFolder(path)) << path;
  }
  EXPECT_TRUE(found(files, "E:\\*", lookup::All).empty());
  EXPECT_TRUE(files.subFolders("E:\\").valueOr({"?"}).empty());
}

void foldersMoveWithWhatTheyHold(ContractRun& run) {
  FileSystem& files = run.fs();
  ASSERT_TRUE(files.moveFolder("E:\\old", "E:\\Taken\\New Name 1.5"));
  const std::string moved = "E:\\Taken\\New Name 1.5";
  EXPECT_EQ(ErrorCode::FileNotFound, files.getAttributes("E:\\Old").code());
  EXPECT_FALSE(listed(files, "E:\\*", "Old"));
  EXPECT_EQ(folderReads(run, kHS), files.getAttributes(moved).valueOr(0));
  EXPECT_EQ(std::vector<std::string>{moved}, files.subFolders("E:\\Taken").valueOr({}));
  EXPECT_EQ(sorted({".", "..", "inner.txt", "Deep"}), found(files, moved + "\\*", lookup::All));
  EXPECT_EQ(fileReads(run, attr::Hidden), files.getAttributes(moved + "\\INNER.TXT").valueOr(0));
  EXPECT_EQ(4, files.fileLength(moved + "\\inner.txt").valueOr(-1));
  EXPECT_EQ("kept", files.readFile(moved + "\\inner.txt").valueOr(""));
  EXPECT_EQ(std::vector<std::string>{"more.dat"}, found(files, moved + "\\Deep\\*.dat", lookup::Normal));

  // Changes at the new name stay there; the old name stays empty.
  ASSERT_TRUE(files.setAttributes(moved + "\\inner.txt", 0));
  EXPECT_EQ(std::vector<std::string>{"inner.txt"}, found(files, moved + "\\*.txt", lookup::Normal));
  ASSERT_TRUE(files.deleteFile(moved + "\\inner.txt"));
  EXPECT_EQ(sorted({".", "..", "Deep"}), found(files, moved + "\\*", lookup::All));
  ASSERT_TRUE(files.moveFolder(moved, "E:\\Back"));
  EXPECT_EQ(std::vector<std::string>{"more.dat"}, found(files, "E:\\Back\\Deep\\*", lookup::Normal));
  EXPECT_TRUE(found(files, "E:\\Old\\*", lookup::All).empty());
  EXPECT_TRUE(files.subFolders("E:\\Taken").valueOr({"?"}).empty());
}

// The name repair moves a folder whose name the code page cannot show to
// one it can; from there on the code-page operations reach what it holds.
void aFolderMovedToAReachableName(ContractRun& run) {
  FileSystem& files = run.fs();
  EXPECT_EQ(ErrorCode::BadFileName, files.getAttributes("E:\\Фото").code());
  ASSERT_TRUE(files.moveFolder("E:\\Фото", "E:\\Photos"));
  EXPECT_EQ(folderReads(run, attr::Hidden), files.getAttributes("E:\\Photos").valueOr(0));
  EXPECT_EQ(sorted({".", "..", "pic.jpg", "??.txt"}), found(files, "E:\\Photos\\*", lookup::All));
  EXPECT_EQ(fileReads(run, kHS), files.getAttributes("E:\\Photos\\pic.jpg").valueOr(0));
  EXPECT_EQ(3, files.fileLength("E:\\photos\\PIC.JPG").valueOr(-1));
  ASSERT_TRUE(files.setAttributes("E:\\Photos\\pic.jpg", 0));
  EXPECT_EQ(std::vector<std::string>{"pic.jpg"}, found(files, "E:\\Photos\\*.jpg", lookup::Normal));
  EXPECT_EQ(std::vector<std::string>{"E:\\Photos"}, files.subFolders("E:\\").valueOr({}));
  EXPECT_EQ(std::vector<std::string>{"Photos"}, found(files, "E:\\*", lookup::All));
}

void subFoldersOfARoot(ContractRun& run) {
  FileSystem& files = run.fs();
  // Full paths in name order (upper case compared), hidden and system ones
  // included, names the code page cannot show too.
  const std::vector<std::string> root = {"E:\\A", "E:\\b", "E:\\Hidden", "E:\\photos2", "E:\\Фото", "E:\\照片"};
  EXPECT_EQ(root, files.subFolders("E:\\").valueOr({}));
  EXPECT_EQ(root, files.subFolders("e:\\").valueOr({}));
  EXPECT_EQ(root, files.subFolders("E:").valueOr({}));
  EXPECT_EQ(std::vector<std::string>{"E:\\A\\Deeper"}, files.subFolders("E:\\A").valueOr({}));
  EXPECT_EQ(std::vector<std::string>{"E:\\A\\Deeper"}, files.subFolders("E:\\a").valueOr({}));
  EXPECT_TRUE(files.subFolders("E:\\b").valueOr({"?"}).empty());
  EXPECT_EQ(std::vector<std::string>{"E:\\Фото\\Внутри"}, files.subFolders("E:\\Фото").valueOr({}));
  for (const char* nothing : {"E:\\file.txt", "E:\\Nope", "G:\\", "Q:\\"}) {
    EXPECT_FALSE(files.subFolders(nothing)) << nothing;
  }
}

// The tree removal's walk: a hidden tree taken down as it lists it, each
// file's attributes cleared before its deletion, each folder removed once
// emptied, the deepest first.
void aTreeIsTakenDownAsItIsListed(ContractRun& run) {
  FileSystem& files = run.fs();
  std::function<void(const std::string&)> takeDown = [&](const std::string& folder) {
    std::vector<std::string> folders;
    for (std::string name = files.findFirst(folder + "\\*.*", lookup::All); !name.empty(); name = files.findNext()) {
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      const Result<std::uint32_t> a = files.getAttributes(path);
      ASSERT_TRUE(a) << path;
      if (*a & attr::Directory) {
        folders.push_back(path);
        continue;
      }
      ASSERT_TRUE(files.setAttributes(path, 0)) << path;
      ASSERT_TRUE(files.deleteFile(path)) << path;
    }
    for (const std::string& path : folders) takeDown(path);
    ASSERT_TRUE(files.removeFolder(folder)) << folder;
  };
  takeDown("E:\\RECYCLER");
  EXPECT_EQ(ErrorCode::FileNotFound, files.getAttributes("E:\\RECYCLER").code());
  EXPECT_EQ(std::vector<std::string>{"keep.txt"}, found(files, "E:\\*", lookup::All));
}

}  // namespace drivemend::test::contract
