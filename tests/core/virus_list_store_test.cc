// LoadVirusList / SaveVirusList against an in-memory file system, so that
// failures which cannot be provoked on a real disk (as root) can be.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "drivemend/core/virus_list.h"
#include "fake_code_page.h"

namespace drivemend {
namespace {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  std::vector<std::string> createdFolders;
  std::vector<std::pair<std::string, int>> lookups;
  bool failWrites = false;
  bool failReads = false;

  std::string findFirst(const std::string& pattern, int filter) override {
    lookups.emplace_back(pattern, filter);
    if (!files.contains(pattern)) return "";
    return pattern.substr(pattern.find_last_of('\\') + 1);
  }
  std::string findNext() override { return ""; }
  Status deleteFile(const std::string& path) override {
    return files.erase(path) ? Status() : Status(ErrorCode::FileNotFound);
  }
  Status createFolder(const std::string& path) override {
    createdFolders.push_back(path);
    if (!folders.insert(path).second) return ErrorCode::PathFileAccessError;
    return {};
  }
  Status removeFolder(const std::string&) override { return ErrorCode::PathNotFound; }
  Result<std::uint32_t> getAttributes(const std::string&) override { return ErrorCode::FileNotFound; }
  Status setAttributes(const std::string&, std::uint32_t) override { return ErrorCode::FileNotFound; }
  Result<std::int64_t> fileLength(const std::string&) override { return ErrorCode::FileNotFound; }
  Result<std::string> readFile(const std::string& path) override {
    const auto it = files.find(path);
    if (failReads || it == files.end()) return ErrorCode::FileNotFound;
    return it->second;
  }
  Status writeFile(const std::string& path, const std::string& bytes) override {
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    if (failWrites || !folders.contains(folder)) return ErrorCode::PathNotFound;
    files[path] = bytes;
    return {};
  }
  Status appendFile(const std::string&, const std::string&) override { return ErrorCode::PathNotFound; }
  bool driveReady(char) override { return false; }
  Result<std::vector<std::string>> subFolders(const std::string&) override { return ErrorCode::PathNotFound; }
  Status moveFolder(const std::string&, const std::string&) override { return ErrorCode::PathNotFound; }
};

class FixedEnvironment : public Environment {
 public:
  std::string programFolder() const override { return "/opt/drivemend"; }
  double secondsSinceMidnight() const override { return 0; }
  double random() override { return 0; }
  char decimalSeparator() const override { return '.'; }
  const CodePage& codePage() const override { return m_codePage; }

 private:
  test::Latin1CodePage m_codePage;
};

const std::string kFolder = "/opt/drivemend\\VS";
const std::string kPath = "/opt/drivemend\\VS\\VS.exe";

VirusList twoEntries() {
  VirusList list;
  list.append("caf\xC3\xA9.exe", "12");
  list.append("", "0");
  return list;
}

class VirusListStoreTest : public ::testing::Test {
 protected:
  MemoryFileSystem fs;
  FixedEnvironment env;
};

TEST_F(VirusListStoreTest, PathIsInTheProgramFolder) { EXPECT_EQ(kPath, virusListPath(env)); }

TEST_F(VirusListStoreTest, MissingOrUnreadableFileGivesOneEmptyEntry) {
  VirusList expected;
  expected.append("", "");
  EXPECT_EQ(expected, LoadVirusList(fs, env));

  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: a\r\nFile Size: 1\r\n";
  fs.failReads = true;
  EXPECT_EQ(expected, LoadVirusList(fs, env));
}

TEST_F(VirusListStoreTest, LoadsTheFile) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: caf\xE9.exe\r\nFile Size: 12\r\nFile Name: \r\nFile Size: 0\r\n";
  EXPECT_EQ(twoEntries(), LoadVirusList(fs, env));
}

TEST_F(VirusListStoreTest, FirstSaveCreatesTheFolderAndTheFile) {
  SaveVirusList(fs, env, twoEntries());
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{kPath, lookup::Normal}}), fs.lookups);
  EXPECT_EQ(std::vector<std::string>{kFolder}, fs.createdFolders);
  EXPECT_EQ("File Name: caf\xE9.exe\r\nFile Size: 12\r\nFile Name: \r\nFile Size: 0\r\n", fs.files[kPath]);
  EXPECT_EQ(twoEntries(), LoadVirusList(fs, env));
}

TEST_F(VirusListStoreTest, ExistingFolderWithoutFileStillGetsTheFile) {
  fs.folders.insert(kFolder);
  EXPECT_TRUE(writeVirusListFile(fs, env, twoEntries()).isOk());
  EXPECT_EQ(std::vector<std::string>{kFolder}, fs.createdFolders) << "creation tried and failed quietly";
  EXPECT_EQ(twoEntries(), LoadVirusList(fs, env));
}

TEST_F(VirusListStoreTest, SaveReplacesTheWholeContent) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: old\r\nFile Size: 1\r\nFile Name: older\r\nFile Size: 2\r\n";
  VirusList list;
  list.append("new", "3");
  SaveVirusList(fs, env, list);
  EXPECT_TRUE(fs.createdFolders.empty()) << "the file was there";
  EXPECT_EQ("File Name: new\r\nFile Size: 3\r\n", fs.files[kPath]);

  SaveVirusList(fs, env, VirusList());
  EXPECT_EQ("", fs.files[kPath]);
}

TEST_F(VirusListStoreTest, FailedWriteLeavesTheFileAsItWas) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: keep\r\nFile Size: 1\r\n";
  fs.failWrites = true;
  EXPECT_NO_THROW(SaveVirusList(fs, env, twoEntries()));
  EXPECT_FALSE(writeVirusListFile(fs, env, twoEntries()).isOk());
  EXPECT_EQ("File Name: keep\r\nFile Size: 1\r\n", fs.files[kPath]);
}

}  // namespace
}  // namespace drivemend
