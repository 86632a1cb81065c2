// Links on the drive that point out of it: listed as entries of their own,
// never entered, and nothing done to them reaches what they point to.

#include "contract_cases.h"

namespace drivemend::test::contract {

namespace {

// Everything below a folder of a drive as the code-page operations show it:
// to tell that what a link points to was left as it was.
std::map<std::string, std::string> seenBelow(FileSystem& files, const std::string& folder) {
  std::map<std::string, std::string> seen;
  std::vector<std::string> folders;
  for (const std::string& name : lookupAll(files, folder + "\\*", lookup::All)) {
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    const Result<std::uint32_t> a = files.getAttributes(path);
    std::string what = "attributes " + (a ? std::to_string(*a) : outcome(a));
    if (a && (*a & attr::Directory)) {
      folders.push_back(path);
    } else {
      what += " content " + files.readFile(path).valueOr("?");
    }
    seen[path] = what;
  }
  for (const std::string& path : folders) seen.merge(seenBelow(files, path));
  return seen;
}

bool hasFileLink(ContractRun& run) { return !run.has(Quirk::UnixLinksSeenThroughWine); }

}  // namespace

// Links on E: to what lies on F:, out of E:'s reach. What they point to is
// hidden and read-only, so that a link that passes on its target's
// attributes, or a change that reaches the target, shows.
void linksOutOfTheDrive(TestMachine& m, ContractSubject& subject) {
  m.file('F', "Target/inner.txt", "inner", attr::Hidden);
  m.folder('F', "Target/Empty");
  m.folder('F', "Target", kHS);
  m.file('F', "target.txt", "secret", kHS | attr::ReadOnly);
  m.folder('E', "Real");
  ASSERT_TRUE(subject.plantLink(m, 'E', "linkdir", m.folder('F') / "Target", true));
  ASSERT_TRUE(subject.plantLink(m, 'E', "emptylink", m.folder('F') / "Target" / "Empty", true));
  // Not made where the link would be the file itself (see
  // Quirk::UnixLinksSeenThroughWine), and the cases then leave it out.
  (void)subject.plantLink(m, 'E', "link.txt", m.folder('F') / "target.txt", false);
}

void linksAreListedButNeverEntered(ContractRun& run) {
  FileSystem& files = run.fs();
  const std::vector<std::string> all = found(files, "E:\\*", lookup::All);
  for (const char* link : {"linkdir", "emptylink"}) {
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), link)) << link;
  }
  if (hasFileLink(run)) {
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "link.txt"));
  }
  for (const char* pattern : {"E:\\linkdir\\*", "E:\\linkdir\\", "E:\\linkdir\\inner.txt", "E:\\emptylink\\*.*"}) {
    EXPECT_TRUE(found(files, pattern, lookup::All).empty()) << pattern;
  }
  EXPECT_EQ(std::vector<std::string>{"E:\\Real"}, files.subFolders("E:\\").valueOr({}));
  EXPECT_FALSE(files.subFolders("E:\\linkdir"));
}

void aLinksAttributesAreItsOwn(ContractRun& run) {
  FileSystem& files = run.fs();
  const std::map<std::string, std::string> target = seenBelow(files, "F:");
  std::vector<std::string> links = {"E:\\linkdir", "E:\\emptylink"};
  if (hasFileLink(run)) links.push_back("E:\\link.txt");
  for (const std::string& link : links) {
    SCOPED_TRACE(link);
    const Result<std::uint32_t> a = files.getAttributes(link);
    ASSERT_TRUE(a);
    // Wine reads a Unix link's attributes from what it points to (see
    // Quirk::UnixLinksSeenThroughWine); setting them must still not reach it.
    if (!run.has(Quirk::UnixLinksSeenThroughWine)) {
      EXPECT_EQ(0u, *a & (kHS | attr::ReadOnly)) << "the target's attributes, not the link's";
    }
    // Refused, or set on the link itself: never on what it points to. Each
    // target's bits differ from hidden alone, so a change that reached one
    // would show.
    if (files.setAttributes(link, attr::Hidden)) {
      EXPECT_EQ(attr::Hidden, files.getAttributes(link).valueOr(0) & kHS);
    }
  }
  EXPECT_EQ(target, seenBelow(files, "F:"));
}

void deletingALinkLeavesItsTarget(ContractRun& run) {
  FileSystem& files = run.fs();
  const std::map<std::string, std::string> target = seenBelow(files, "F:");
  ASSERT_FALSE(target.empty());
  if (hasFileLink(run)) {
    EXPECT_TRUE(files.deleteFile("E:\\link.txt"));
    EXPECT_EQ(ErrorCode::FileNotFound, files.getAttributes("E:\\link.txt").code());
  }
  const Status folderLink = files.deleteFile("E:\\linkdir");
  if (run.has(Quirk::UnixLinksSeenThroughWine)) {
    // Only a handle to the link itself may delete it, and Wine opens the
    // folder it points to: refused.
    EXPECT_FALSE(folderLink);
  } else {
    EXPECT_TRUE(folderLink) << outcome(folderLink);
    EXPECT_EQ(ErrorCode::FileNotFound, files.getAttributes("E:\\linkdir").code());
  }
  // A link to an empty folder is no empty folder to remove, nor a folder
  // to move.
  EXPECT_FALSE(files.removeFolder("E:\\emptylink"));
  EXPECT_FALSE(files.moveFolder("E:\\emptylink", "E:\\Real\\moved"));
  EXPECT_TRUE(listed(files, "E:\\*", "emptylink"));
  EXPECT_EQ(std::vector<std::string>({".", ".."}), found(files, "E:\\Real\\*", lookup::All));
  EXPECT_EQ(target, seenBelow(files, "F:"));
}

void nothingIsReachedThroughALink(ContractRun& run) {
  FileSystem& files = run.fs();
  const std::map<std::string, std::string> target = seenBelow(files, "F:");
  EXPECT_FALSE(files.getAttributes("E:\\linkdir\\inner.txt"));
  EXPECT_FALSE(files.setAttributes("E:\\linkdir\\inner.txt", 0));
  EXPECT_FALSE(files.deleteFile("E:\\linkdir\\inner.txt"));
  EXPECT_FALSE(files.fileLength("E:\\linkdir\\inner.txt"));
  EXPECT_FALSE(files.readFile("E:\\linkdir\\inner.txt"));
  EXPECT_FALSE(files.createFolder("E:\\linkdir\\new"));
  EXPECT_FALSE(files.removeFolder("E:\\linkdir\\Empty"));
  EXPECT_FALSE(files.moveFolder("E:\\Real", "E:\\linkdir\\Real"));
  EXPECT_FALSE(files.moveFolder("E:\\linkdir\\Empty", "E:\\Real\\Empty"));
  EXPECT_EQ(target, seenBelow(files, "F:"));
  EXPECT_EQ(std::vector<std::string>({".", ".."}), found(files, "E:\\Real\\*", lookup::All));
}

}  // namespace drivemend::test::contract
