// Symbolic links on a drive, pointing out of it: every operation treats a
// link as an entry of its own and nothing outside the drive is touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "posix_drive.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// SetUp puts links on the drive and TearDown checks their targets after each test, so the tests
// themselves need only check results and what is on the drive.
class LinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_outside = m_drive.temp().mkdir("outside");
    m_drive.temp().write("outside/secret.txt", "secret");
    m_drive.temp().write("outside/dir/inner.txt", "inner");
    fs::create_symlink(m_outside / "secret.txt", m_drive.host("link.txt"));
    fs::create_directory_symlink(m_outside / "dir", m_drive.host("linkdir"));
    m_drive.folder("Real");
    // A relative link is resolved from the folder that holds it: from Real, the first step reaches
    // the drive's root and the second the folder above it.
    fs::create_directory_symlink("../..", m_drive.host("Real/up"));
    // Even a link that stays inside the drive is not walked through.
    fs::create_directory_symlink("Real", m_drive.host("inside"));
  }
  void TearDown() override {
    // Whatever ran, the outside is as it was.
    EXPECT_EQ("secret", contentOf(m_outside / "secret.txt"));
    EXPECT_EQ("inner", contentOf(m_outside / "dir/inner.txt"));
    // Attributes set through a link would leave a stored value on its target, so neither target
    // may have one.
    EXPECT_FALSE(test::dosAttribValue(m_outside / "secret.txt"));
    EXPECT_FALSE(test::dosAttribValue(m_outside / "dir"));
    // The two entries are secret.txt and dir, and dir holds inner.txt alone. The counts catch
    // files or folders created through a link, which the content checks would miss.
    EXPECT_EQ(2u, std::distance(fs::directory_iterator(m_outside), fs::directory_iterator()));
    EXPECT_EQ(1u, std::distance(fs::directory_iterator(m_outside / "dir"), fs::directory_iterator()));
  }
  FileSystem& files() { return m_drive.fs(); }

  test::PosixDrive m_drive;
  fs::path m_outside;
};

TEST_F(LinksTest, DeletingALinkRemovesOnlyTheLink) {
  EXPECT_TRUE(files().deleteFile("E:\\link.txt"));
  // symlink_status looks at the link itself. A plain exists follows it, and would also report
  // false if the target had been deleted and the link left dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_drive.host("link.txt"))));
  // deleteFile refuses a real folder but takes a link to one, since the link counts as a file.
  EXPECT_TRUE(files().deleteFile("E:\\LINKDIR"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_drive.host("linkdir"))));
}

TEST_F(LinksTest, ALinkIsListedAsAFileAndNeverEntered) {
  // The fallback 99 keeps a failed call apart from a real 0. Zero also means that a link to a
  // folder carries no directory attribute.
  EXPECT_EQ(0u, files().getAttributes("E:\\linkdir").valueOr(99));
  EXPECT_EQ(0u, files().getAttributes("E:\\link.txt").valueOr(99));
  std::vector<std::string> normal;
  // findNext takes no pattern and goes on with the search findFirst began; an empty name ends it.
  for (std::string n = files().findFirst("E:\\*.*", lookup::Normal); !n.empty(); n = files().findNext()) {
    normal.push_back(n);
  }
  std::sort(normal.begin(), normal.end());
  // Real is absent because a normal lookup leaves folders out, while the links to folders are
  // listed like files.
  EXPECT_EQ((std::vector<std::string>{"inside", "link.txt", "linkdir"}), normal);
  EXPECT_EQ("", files().findFirst("E:\\linkdir\\*.*", lookup::All));
  EXPECT_EQ("", files().findFirst("E:\\linkdir\\", lookup::All));
  EXPECT_EQ("", files().findFirst("E:\\Real\\up\\*.*", lookup::All));
  EXPECT_EQ("", files().findFirst("E:\\inside\\*.*", lookup::All));

  Result<std::vector<std::string>> folders = files().subFolders("E:\\");
  ASSERT_TRUE(folders);
  EXPECT_EQ(std::vector<std::string>{"E:\\Real"}, *folders);
  EXPECT_FALSE(files().subFolders("E:\\linkdir"));
}

TEST_F(LinksTest, ALinkOnTheWayFailsTheOperation) {
  // A link in the middle of a path gives the same error as a folder that is not there.
  EXPECT_EQ(ErrorCode::PathNotFound, files().getAttributes("E:\\linkdir\\inner.txt").code());
  EXPECT_FALSE(files().deleteFile("E:\\linkdir\\inner.txt"));
  EXPECT_FALSE(files().setAttributes("E:\\linkdir\\inner.txt", attr::Hidden));
  EXPECT_FALSE(files().createFolder("E:\\linkdir\\new"));
  EXPECT_FALSE(files().writeFile("E:\\linkdir\\new.txt", "x"));
  EXPECT_FALSE(files().readFile("E:\\linkdir\\inner.txt"));
  EXPECT_FALSE(files().deleteFile("E:\\Real\\up\\outside\\secret.txt"));
  EXPECT_FALSE(files().moveFolder("E:\\Real", "E:\\linkdir\\Real"));
  // The link inside leads to Real, which does hold up, so following it would find an entry.
  EXPECT_FALSE(files().fileLength("E:\\inside\\up"));
  EXPECT_TRUE(fs::is_directory(m_drive.host("Real")));
}

TEST_F(LinksTest, AttributesOfALinkAreRefusedNotPassedOn) {
  EXPECT_FALSE(files().setAttributes("E:\\link.txt", attr::Hidden | attr::System));
  EXPECT_FALSE(files().setAttributes("E:\\linkdir", attr::ReadOnly));
  // Even clearing is refused, although a link already reads as 0.
  EXPECT_FALSE(files().setAttributes("E:\\linkdir", 0));
}

TEST_F(LinksTest, ALinkIsNoFolderToMoveOrRemove) {
  EXPECT_FALSE(files().moveFolder("E:\\linkdir", "E:\\moved"));
  EXPECT_FALSE(files().removeFolder("E:\\linkdir"));
  // The link occupies its name in any case, so no folder can be created over it.
  EXPECT_FALSE(files().createFolder("E:\\LinkDir"));
  EXPECT_TRUE(fs::is_symlink(m_drive.host("linkdir")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_drive.host("moved"))));
}

TEST_F(LinksTest, ALinkIsNeverWrittenOrReadThrough) {
  // Here the link is the last part of the path, not a step on the way. TearDown confirms that the
  // target kept its text.
  EXPECT_FALSE(files().writeFile("E:\\link.txt", "overwritten"));
  EXPECT_FALSE(files().appendFile("E:\\link.txt", "appended"));
  EXPECT_FALSE(files().readFile("E:\\link.txt"));
  EXPECT_FALSE(files().fileLength("E:\\linkdir\\inner.txt"));
}

TEST_F(LinksTest, ExplorerIsNotSentThroughALink) {
  // The three cases are a link out of the drive, one that stays inside it, and one below a real
  // folder.
  EXPECT_FALSE(m_drive.posix().explorerTarget("Explorer E:\\linkdir"));
  EXPECT_FALSE(m_drive.posix().explorerTarget("Explorer E:\\inside"));
  EXPECT_FALSE(m_drive.posix().explorerTarget("Explorer E:\\Real\\up"));
}

}  // namespace
}  // namespace drivemend
