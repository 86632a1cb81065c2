// LoadVirusList / SaveVirusList against an in-memory file system, so that
// failures which cannot be provoked on a real disk (as root) can be, and
// so that what each save does under the file's lock can be watched.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drivemend/core/virus_list.h"
#include "fake_code_page.h"

namespace drivemend {
namespace {

// Counts itself in on construction and out on destruction, so the counter tells at any moment how
// many locks are alive. It refers to a counter owned by the file system and must not outlive it.
class CountedLock : public FileLock {
 public:
  explicit CountedLock(int& held) : m_held(held) { ++m_held; }
  ~CountedLock() override { --m_held; }

 private:
  int& m_held;
};

// Keeps files and folders in memory, records the calls the tests ask about and fails on demand.
// Paths are plain keys: nothing is normalised, and the folder of a path is what stands before its
// last backslash. Operations that the list code is not expected to need return a fixed error or an
// empty answer, so code that comes to depend on one of them needs a real implementation here
// first.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  // Records each attempt, including those that fail because the folder exists.
  std::vector<std::string> createdFolders;
  std::vector<std::pair<std::string, int>> lookups;
  bool failWrites = false;
  bool failReads = false;
  std::optional<ErrorCode> readError;  // a file there that cannot be read
  bool failLocks = false;
  // Changed by CountedLock alone. Zero after a call means that the call has released what it
  // locked.
  int locksHeld = 0;
  // For each read and write of the list file: whether the lock was held.
  std::vector<bool> readsLocked;
  // Like readsLocked, this gets one element per call before the outcome is decided, so an empty
  // vector proves that no write was even tried.
  std::vector<bool> writesLocked;

  // Takes the pattern as an exact path, without wildcards, and returns the name after the last
  // backslash or an empty string if there is no such file. The filter is recorded but has no
  // effect on the answer.
  std::string findFirst(const std::string& pattern, int filter) override {
    lookups.emplace_back(pattern, filter);
    if (!files.contains(pattern)) return "";
    return pattern.substr(pattern.find_last_of('\\') + 1);
  }
  std::string findNext() override { return ""; }
  Status deleteFile(const std::string& path) override {
    return files.erase(path) ? Status() : Status(ErrorCode::FileNotFound);
  }
  // Fails when the folder already exists, since insert then reports that nothing was added. The
  // attempt is recorded first, and the parent folder is not checked.
  Status createFolder(const std::string& path) override {
    createdFolders.push_back(path);
    if (!folders.insert(path).second) return ErrorCode::PathFileAccessError;
    return {};
  }
  Status removeFolder(const std::string&) override { return ErrorCode::PathNotFound; }
  Result<std::uint32_t> getAttributes(const std::string&) override { return ErrorCode::FileNotFound; }
  Status setAttributes(const std::string&, std::uint32_t) override { return ErrorCode::FileNotFound; }
  Result<std::int64_t> fileLength(const std::string&) override { return ErrorCode::FileNotFound; }
  // Notes the state of the lock before anything can fail. readError comes first and stands for a
  // file that is there but cannot be read; failReads gives the same FileNotFound as a missing
  // file. The saving code treats these two differently.
  Result<std::string> readFile(const std::string& path) override {
    readsLocked.push_back(locksHeld > 0);
    if (readError) return *readError;
    const auto it = files.find(path);
    if (failReads || it == files.end()) return ErrorCode::FileNotFound;
    return it->second;
  }
  // Needs the folder to exist, as a real disk does. The stored bytes are replaced after both
  // checks have passed, so a failed write leaves the old content.
  Status writeFile(const std::string& path, const std::string& bytes) override {
    writesLocked.push_back(locksHeld > 0);
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    if (failWrites || !folders.contains(folder)) return ErrorCode::PathNotFound;
    files[path] = bytes;
    return {};
  }
  Status appendFile(const std::string&, const std::string&) override { return ErrorCode::PathNotFound; }
  // Needs the folder but not the file, so a list that has yet to be written can be locked once its
  // folder exists. A second lock is not refused, just counted, and the lock lasts as long as the
  // returned pointer.
  Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) override {
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    if (failLocks || !folders.contains(folder)) return ErrorCode::PathNotFound;
    return std::unique_ptr<FileLock>(new CountedLock(locksHeld));
  }
  bool driveReady(char) override { return false; }
  Result<std::vector<std::string>> subFolders(const std::string&) override { return ErrorCode::PathNotFound; }
  Status moveFolder(const std::string&, const std::string&) override { return ErrorCode::PathNotFound; }
  Result<EntryInfo> entryInfo(const std::string&) override { return ErrorCode::FileNotFound; }
  Status setEntryInfo(const std::string&, std::uint32_t, std::int64_t, std::int64_t, std::int64_t) override {
    return ErrorCode::FileNotFound;
  }
  Result<std::vector<NamedEntry>> listEntries(const std::string&) override { return ErrorCode::PathNotFound; }
  Result<std::unique_ptr<FileReader>> openFile(const std::string&) override { return ErrorCode::FileNotFound; }
  Result<std::unique_ptr<FileWriter>> createFile(const std::string&) override { return ErrorCode::PathNotFound; }
  Status makeFolder(const std::string&) override { return ErrorCode::PathNotFound; }
  Status moveEntry(const std::string&, const std::string&) override { return ErrorCode::PathNotFound; }
};

// Answers each question with a constant, so paths and text conversion are the same on any machine.
// codePage returns a reference to a member, which is valid as long as this object lives.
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

// The program folder and the rest are joined by a backslash even though this folder is written
// with slashes. The file system above splits at the last backslash, so kPath lies in kFolder.
const std::string kFolder = "/opt/drivemend\\VS";
const std::string kPath = "/opt/drivemend\\VS\\VS.exe";

// One name needs the code page and the other is empty, so a save and load of this list covers
// conversion as well as empty values.
VirusList twoEntries() {
  VirusList list;
  list.append("caf\xC3\xA9.exe", "12");
  list.append("", "0");
  return list;
}

// Each test gets a new object of this class, so files, failure switches and records never carry
// over from one test to another.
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
  // The file is there this time, but reading reports FileNotFound, and loading must fall back to
  // the same single empty entry.
  fs.failReads = true;
  EXPECT_EQ(expected, LoadVirusList(fs, env));
}

TEST_F(VirusListStoreTest, LoadsTheFile) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: caf\xE9.exe\r\nFile Size: 12\r\nFile Name: \r\nFile Size: 0\r\n";
  EXPECT_EQ(twoEntries(), LoadVirusList(fs, env));
}

// The same list that LoadVirusList returns when there is no file, and so the right "loaded" list
// for a first save.
VirusList oneEmptyEntry() {
  VirusList list;
  list.append("", "");
  return list;
}

TEST_F(VirusListStoreTest, FirstSaveCreatesTheFolderAndTheFile) {
  // Neither folder nor file exists yet. As lockFile fails without the folder and a save without
  // the lock is refused, the folder has to be created before the lock is taken.
  ASSERT_TRUE(SaveVirusList(fs, env, oneEmptyEntry(), twoEntries()));
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{kPath, lookup::Normal}}), fs.lookups);
  EXPECT_EQ(std::vector<std::string>{kFolder}, fs.createdFolders);
  EXPECT_EQ("File Name: caf\xE9.exe\r\nFile Size: 12\r\nFile Name: \r\nFile Size: 0\r\n", fs.files[kPath]);
  EXPECT_EQ(twoEntries(), LoadVirusList(fs, env));
}

TEST_F(VirusListStoreTest, ExistingFolderWithoutFileStillGetsTheFile) {
  fs.folders.insert(kFolder);
  // The missing file leads to an attempt to create the folder, which fails because the folder is
  // there. That failure must not stop the write.
  EXPECT_TRUE(writeVirusListFile(fs, env, twoEntries()));
  EXPECT_EQ(std::vector<std::string>{kFolder}, fs.createdFolders) << "creation tried and failed quietly";
  EXPECT_EQ(twoEntries(), LoadVirusList(fs, env));
}

TEST_F(VirusListStoreTest, SaveReplacesTheWholeContent) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: old\r\nFile Size: 1\r\nFile Name: older\r\nFile Size: 2\r\n";
  VirusList list;
  list.append("new", "3");
  // The file has not changed since it was loaded, so the edited list replaces it and neither old
  // entry returns.
  ASSERT_TRUE(SaveVirusList(fs, env, LoadVirusList(fs, env), list));
  EXPECT_TRUE(fs.createdFolders.empty()) << "the file was there";
  EXPECT_EQ("File Name: new\r\nFile Size: 3\r\n", fs.files[kPath]);

  // Here the list just saved is the loaded one. Saving an empty list empties the file instead of
  // deleting it.
  ASSERT_TRUE(SaveVirusList(fs, env, list, VirusList()));
  EXPECT_EQ("", fs.files[kPath]);
}

TEST_F(VirusListStoreTest, FailedWriteLeavesTheFileAsItWas) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: keep\r\nFile Size: 1\r\n";
  fs.failWrites = true;
  // The outcome names the step that failed and carries the error code of the file system, so a
  // caller can tell a failed write from a failed lock or read.
  const ListFileOutcome saved = SaveVirusList(fs, env, LoadVirusList(fs, env), twoEntries());
  EXPECT_EQ(ListFileOutcome::Step::Write, saved.failed);
  EXPECT_EQ(ErrorCode::PathNotFound, saved.code);
  EXPECT_FALSE(writeVirusListFile(fs, env, twoEntries()));
  EXPECT_EQ("File Name: keep\r\nFile Size: 1\r\n", fs.files[kPath]);
}

TEST_F(VirusListStoreTest, EveryReadAndEverySaveIsUnderTheLock) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: a\r\nFile Size: 1\r\n";
  // Readers too: on Windows a reader that holds the file open makes a
  // save's replacement fail.
  const VirusList loaded = LoadVirusList(fs, env);
  ASSERT_TRUE(readVirusListFile(fs, env));
  EXPECT_EQ(std::vector<bool>(2, true), fs.readsLocked) << "loading at start-up and showing take the lock";
  EXPECT_EQ(0, fs.locksHeld);
  // Forgets the two reads above so that the count below covers the saving calls alone.
  fs.readsLocked.clear();

  ASSERT_TRUE(SaveVirusList(fs, env, loaded, twoEntries()));
  ASSERT_TRUE(writeVirusListFile(fs, env, twoEntries()));
  // The callback changes the list that was read under the lock; returning true, here the result of
  // append, asks for it to be written.
  ASSERT_TRUE(editVirusListFile(fs, env, [](VirusList& list) { return list.append("b", "2"); }));
  // Starts as true so that the false expected below must come from the call itself.
  bool written = true;
  ASSERT_TRUE(writeVirusListFileIfMissing(fs, env, twoEntries(), written));
  EXPECT_FALSE(written) << "a list is there";
  // The four calls above make four reads and three writes in all, each with the lock held.
  // writeVirusListFileIfMissing finds a list and therefore writes nothing.
  EXPECT_EQ(std::vector<bool>(4, true), fs.readsLocked);
  EXPECT_EQ(std::vector<bool>(3, true), fs.writesLocked);
  EXPECT_EQ(0, fs.locksHeld) << "and lets go of it";

  // Just the file goes; the folder stays, so the lock can still be taken.
  fs.files.erase(kPath);
  ASSERT_TRUE(writeVirusListFileIfMissing(fs, env, twoEntries(), written));
  EXPECT_TRUE(written);
  EXPECT_EQ(twoEntries(), LoadVirusList(fs, env));
}

// The lock only keeps drivemend's programs apart; where it cannot be had
// the list is read as ever.
TEST_F(VirusListStoreTest, ALockThatCannotBeHadStillLetsTheListBeRead) {
  fs.folders.insert(kFolder);
  fs.files[kPath] = "File Name: a\r\nFile Size: 1\r\n";
  fs.failLocks = true;
  VirusList expected;
  expected.append("a", "1");
  EXPECT_EQ(expected, LoadVirusList(fs, env));
  EXPECT_EQ(fs.files[kPath], *readVirusListFile(fs, env));
  // Both reads went ahead although no lock was held. Saving is stricter, as the next test shows.
  EXPECT_EQ(std::vector<bool>(2, false), fs.readsLocked);
}

TEST_F(VirusListStoreTest, NothingIsWrittenWithoutTheLockOrWhatTheFileHolds) {
  fs.folders.insert(kFolder);
  const std::string kept = "File Name: keep\r\nFile Size: 1\r\n";
  fs.files[kPath] = kept;
  const VirusList loaded = LoadVirusList(fs, env);

  fs.failLocks = true;
  ListFileOutcome saved = SaveVirusList(fs, env, loaded, twoEntries());
  EXPECT_EQ(ListFileOutcome::Step::Lock, saved.failed);
  // The save gave up before it tried to write, not because a write failed.
  EXPECT_TRUE(fs.writesLocked.empty());
  fs.failLocks = false;

  // A list file that is there but cannot be read would lose every entry
  // it holds if the save went on.
  fs.readError = ErrorCode::PermissionDenied;
  // PermissionDenied must end the edit, whereas FileNotFound merely means that there is no list
  // yet. Treating both alike would replace the whole file with the single new entry.
  saved = editVirusListFile(fs, env, [](VirusList& list) { return list.append("b", "2"); });
  EXPECT_EQ(ListFileOutcome::Step::Read, saved.failed);
  EXPECT_EQ(ErrorCode::PermissionDenied, saved.code);
  EXPECT_EQ(ListFileOutcome::Step::Read, SaveVirusList(fs, env, loaded, twoEntries()).failed);
  EXPECT_TRUE(fs.writesLocked.empty());
  EXPECT_EQ(kept, fs.files[kPath]);

  // An edit that refuses leaves the file alone.
  fs.readError.reset();
  // Returning false means that there is nothing to save. This counts as success, so the outcome
  // alone does not tell whether the file was written.
  EXPECT_TRUE(editVirusListFile(fs, env, [](VirusList&) { return false; }));
  EXPECT_TRUE(fs.writesLocked.empty());
}

// What the window saves on "X" when others changed the file since it
// loaded it: each side's changes land.
TEST_F(VirusListStoreTest, TheWindowsSaveKeepsWhatOthersChangedMeanwhile) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  const auto listOf = [](const Entries& entries) {
    VirusList list;
    for (const auto& [name, size] : entries) list.append(name, size);
    return list;
  };
  // The three lists that a merge works from and its expected result. An entry is the pair of name
  // and size, so a rename is one entry removed and another one added.
  struct Case {
    const char* what;
    Entries loaded;   // the file at start-up
    Entries edited;   // the window's list at "X"
    Entries current;  // the file at "X"
    Entries saved;
  };
  // The result is the window's list without what others removed since loading, followed by what
  // they added. In the case of duplicates, loaded d d e against current d e means that one d was
  // removed outside, so the window's e d d is saved as e d. In the case of a rename, a becomes a2
  // in its place and the outside x follows.
  const Case cases[] = {
      {"nobody else wrote: the window's list, in its order",
       {{"a", "1"}, {"b", "2"}}, {{"b", "2"}, {"c", "3"}}, {{"a", "1"}, {"b", "2"}}, {{"b", "2"}, {"c", "3"}}},
      {"an entry added from the command line stays",
       {{"a", "1"}}, {{"a", "1"}}, {{"a", "1"}, {"x", "9"}}, {{"a", "1"}, {"x", "9"}}},
      {"both added: the window's first, then the other's",
       {{"a", "1"}}, {{"a", "1"}, {"w", "5"}}, {{"a", "1"}, {"x", "9"}}, {{"a", "1"}, {"w", "5"}, {"x", "9"}}},
      {"an entry removed from the command line stays removed",
       {{"a", "1"}, {"b", "2"}}, {{"b", "2"}, {"a", "1"}}, {{"b", "2"}}, {{"b", "2"}}},
      {"removed on both sides",
       {{"a", "1"}, {"b", "2"}}, {{"b", "2"}}, {{"b", "2"}}, {{"b", "2"}}},
      {"a rename in the window and an add outside",
       {{"a", "1"}}, {{"a2", "1"}}, {{"a", "1"}, {"x", "9"}}, {{"a2", "1"}, {"x", "9"}}},
      {"duplicates are counted: one copy removed outside",
       {{"d", "1"}, {"d", "1"}, {"e", "2"}}, {{"e", "2"}, {"d", "1"}, {"d", "1"}}, {{"d", "1"}, {"e", "2"}},
       {{"e", "2"}, {"d", "1"}}},
      {"sorted outside, edited inside: the window's order",
       {{"b", "2"}, {"a", "1"}}, {{"b", "2"}, {"a", "1"}, {"c", "3"}}, {{"a", "1"}, {"b", "2"}},
       {{"b", "2"}, {"a", "1"}, {"c", "3"}}},
      {"the file was missing at start-up and got an entry meanwhile",
       {{"", ""}}, {{"", ""}}, {{"", ""}, {"x", "9"}}, {{"", ""}, {"x", "9"}}},
  };
  for (const Case& c : cases) {
    fs.folders.insert(kFolder);
    // Puts the other side's version straight into the file, as if another program had saved it
    // after the window loaded its list.
    fs.files[kPath] = formatVirusList(listOf(c.current), env.codePage());
    ASSERT_TRUE(SaveVirusList(fs, env, listOf(c.loaded), listOf(c.edited))) << c.what;
    EXPECT_EQ(formatVirusList(listOf(c.saved), env.codePage()), fs.files[kPath]) << c.what;
  }

  // A file removed meanwhile took nobody's entries with it: the window's
  // list is written as it is.
  fs.files.erase(kPath);
  // Had the missing file been taken for one whose entries were all removed, b would be dropped as
  // well and c alone would be written.
  ASSERT_TRUE(SaveVirusList(fs, env, listOf({{"a", "1"}, {"b", "2"}}), listOf({{"b", "2"}, {"c", "3"}})));
  EXPECT_EQ("File Name: b\r\nFile Size: 2\r\nFile Name: c\r\nFile Size: 3\r\n", fs.files[kPath]);
}

// Writes the entries numbered first to first + count - 1, so an expected file can be put together
// from ranges of numbers.
std::string numberedEntries(int first, int count) {
  std::string bytes;
  for (int i = first; i < first + count; ++i) {
    bytes += "File Name: n" + std::to_string(i) + "\r\nFile Size: " + std::to_string(i) + "\r\n";
  }
  return bytes;
}

// The window and the list hold 32767 entries; a longer file is never cut
// down to that by a save.
TEST_F(VirusListStoreTest, EntriesBeyondWhatTheListHoldsAreKeptByEverySave) {
  fs.folders.insert(kFolder);
  const int full = VirusList::kMaxEntries;
  // Five whole entries past the capacity, n32767 to n32771, and a last name line without a size or
  // a line end. Saves must carry this tail over byte for byte.
  const std::string beyond = numberedEntries(full, 5) + "File Name: odd line, no end";
  fs.files[kPath] = numberedEntries(0, full) + beyond;
  const VirusList loaded = LoadVirusList(fs, env);
  ASSERT_EQ(full, loaded.size());

  // The window removed two entries: the file keeps every other one, and the
  // first two it could not show come into view at the next start.
  VirusList edited = loaded;
  // The entries move up after a removal, so removing index 0 twice takes out n0 and n1.
  edited.removeAt(0);
  edited.removeAt(0);
  ASSERT_TRUE(SaveVirusList(fs, env, loaded, edited));
  EXPECT_EQ(numberedEntries(2, full - 2) + beyond, fs.files[kPath]);
  // The file now starts at n2, so the entries up to n32766 fill full - 2 places. The next one, at
  // index full - 2, is n32767, which did not fit before.
  EXPECT_EQ("n32767", LoadVirusList(fs, env).name(full - 2));

  // An edit of the command line keeps them too.
  ASSERT_TRUE(editVirusListFile(fs, env, [](VirusList& list) {
    list.removeAt(0);
    return true;
  }));
  // The list that was read held n2 to n32768, and the edit removed n2. That leaves n3 to n32768,
  // which are full - 1 entries, followed by the untouched n32769 to n32771 and the odd line.
  EXPECT_EQ(numberedEntries(3, full - 1) + numberedEntries(full + 2, 3) + "File Name: odd line, no end", fs.files[kPath]);
  const std::string before = fs.files[kPath];
  // append returns false on a full list, so the edit counts as refused and the file is not
  // written.
  EXPECT_TRUE(editVirusListFile(fs, env, [](VirusList& list) { return list.append("y", "1"); }));
  EXPECT_EQ(before, fs.files[kPath]) << "a full list takes no entry, and the file stays as it is";

  // The window's own additions and the others' may add up to more than
  // the list holds: the surplus goes on in the file as well.
  fs.files[kPath] = numberedEntries(0, full - 1);
  // One place is still free in this list, so the window can add "mine".
  const VirusList nearlyFull = LoadVirusList(fs, env);
  VirusList withOne = nearlyFull;
  ASSERT_TRUE(withOne.append("mine", "1"));
  fs.files[kPath] = numberedEntries(0, full - 1) + "File Name: theirs\r\nFile Size: 2\r\n";
  ASSERT_TRUE(SaveVirusList(fs, env, nearlyFull, withOne));
  // 32766 shared entries and one from each side make 32768, one more than a list can hold. The
  // merge must therefore not be squeezed through a list of limited size, or "theirs" would be
  // lost.
  EXPECT_EQ(numberedEntries(0, full - 1) + "File Name: mine\r\nFile Size: 1\r\nFile Name: theirs\r\nFile Size: 2\r\n",
            fs.files[kPath]);
}

}  // namespace
}  // namespace drivemend
