// The directory lookup: patterns and their case, the filters, the one
// cursor, and names as the code page shows them.

#include "contract_cases.h"

namespace drivemend::test::contract {

namespace {

const std::vector<std::string> kNormalInT = {"README",   "ab.txt", "archive.dat", "photo",  "photo.jpg",
                                             "Photo.lnk", "plain.txt", "readonly.txt", "x.lnk", "x1.lnk",
                                             "X2.LNK",   "xy.lnk", "xyz.lnk"};
const std::vector<std::string> kHiddenFilesInT = {"hidden.txt", "system.sys", "Folder.lnk"};

}  // namespace

void lookupFolder(TestMachine& m, ContractSubject&) {
  for (const char* name : {"plain.txt", "ab.txt", "README", "x1.lnk", "X2.LNK", "xy.lnk", "x.lnk", "xyz.lnk", "photo",
                           "photo.jpg", "Photo.lnk"}) {
    m.file('E', std::string("T/") + name, name);
  }
  m.file('E', "T/readonly.txt", "r", attr::ReadOnly | attr::Archive);
  m.file('E', "T/archive.dat", "a", attr::Archive);
  m.file('E', "T/hidden.txt", "h", attr::Hidden);
  m.file('E', "T/system.sys", "s", attr::System);
  m.file('E', "T/Folder.lnk", "the malware's shortcut", kHS);
  m.folder('E', "T/Sub");
  m.folder('E', "T/HiddenSub", kHS);
}

void lookupsMatchPatternsCaseAndFilters(ContractRun& run) {
  struct Row {
    std::string pattern;
    int filter;
    std::vector<std::string> names;
  };
  const std::vector<Row> rows = {
      {"E:\\T\\*", lookup::Normal, kNormalInT},
      {"E:\\T\\*.*", lookup::Normal, kNormalInT},
      // A pattern ending in "\" lists the folder.
      {"E:\\T\\", lookup::Normal, kNormalInT},
      {"E:\\T\\*.*", lookup::All, plus(plus(kNormalInT, kHiddenFilesInT), {".", "..", "Sub", "HiddenSub"})},
      {"E:\\T\\*", lookup::Files, plus(kNormalInT, kHiddenFilesInT)},
      {"E:\\T\\x?.lnk", lookup::Normal, {"x1.lnk", "X2.LNK", "xy.lnk"}},
      {"E:\\T\\X?.LNK", lookup::Normal, {"x1.lnk", "X2.LNK", "xy.lnk"}},
      {"e:\\t\\x?.LnK", lookup::Normal, {"x1.lnk", "X2.LNK", "xy.lnk"}},
      {"E:\\T\\*.lnk", lookup::Normal, {"Photo.lnk", "x.lnk", "x1.lnk", "X2.LNK", "xy.lnk", "xyz.lnk"}},
      {"E:\\T\\*.LNK", lookup::All, {"Folder.lnk", "Photo.lnk", "x.lnk", "x1.lnk", "X2.LNK", "xy.lnk", "xyz.lnk"}},
      // "NAME.*" also finds NAME, and a pattern ending in "." only names
      // without a dot.
      {"E:\\T\\photo.*", lookup::Normal, {"photo", "photo.jpg", "Photo.lnk"}},
      {"E:\\T\\PHOTO.*", lookup::Normal, {"photo", "photo.jpg", "Photo.lnk"}},
      {"E:\\T\\*.", lookup::Normal, {"README", "photo"}},
      {"E:\\T\\??.txt", lookup::Normal, {"ab.txt"}},
      // One name in any case is found as stored, under the filter that
      // admits it.
      {"E:\\T\\PLAIN.TXT", lookup::Normal, {"plain.txt"}},
      {"E:\\T\\hidden.txt", lookup::Normal, {}},
      {"E:\\T\\HIDDEN.TXT", lookup::All, {"hidden.txt"}},
      {"E:\\T\\sub", lookup::Normal, {}},
      {"E:\\T\\sub", lookup::All, {"Sub"}},
      {"E:\\T\\sub", lookup::Files, {}},
      {"E:\\T\\*.doc", lookup::All, {}},
      // Even an empty folder has its dots; a drive's root has none.
      {"E:\\T\\Sub\\*", lookup::All, {".", ".."}},
      {"E:\\T\\Sub\\*", lookup::Normal, {}},
      {"E:\\*", lookup::All, {"T"}},
      {"E:\\", lookup::All, {"T"}},
      // What cannot be reached finds nothing.
      {"E:\\Nope\\*", lookup::All, {}},
      {"E:\\T\\plain.txt\\*", lookup::All, {}},
      {"E:\\T*\\*", lookup::All, {}},
      {"G:\\*", lookup::All, {}},
      {"Q:\\*", lookup::All, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(sorted(row.names), found(run.fs(), row.pattern, row.filter)) << row.pattern << " filter " << row.filter;
  }
}

void oneLookupAtATime(ContractRun& run) {
  FileSystem& files = run.fs();
  EXPECT_NE("", files.findFirst("E:\\T\\*", lookup::Normal));
  // A new lookup ends the one in progress...
  EXPECT_EQ(".", files.findFirst("E:\\T\\Sub\\*", lookup::All));
  EXPECT_EQ("..", files.findNext());
  EXPECT_EQ("", files.findNext());
  EXPECT_EQ("", files.findNext()) << "a lookup at its end stays there";
  // ...also one that finds nothing.
  EXPECT_NE("", files.findFirst("E:\\T\\*", lookup::Normal));
  EXPECT_EQ("", files.findFirst("E:\\Nope\\*", lookup::All));
  EXPECT_EQ("", files.findNext());
}

// The tree removal deletes each file as the lookup hands out its name.
void deletingDuringALookupDisturbsNothing(ContractRun& run) {
  FileSystem& files = run.fs();
  std::vector<std::string> seen;
  for (std::string name = files.findFirst("E:\\T\\*.*", lookup::Normal); !name.empty(); name = files.findNext()) {
    seen.push_back(name);
    if (name != "readonly.txt") {
      EXPECT_TRUE(files.deleteFile("E:\\T\\" + name)) << name;
    }
    if (seen.size() > 100) break;
  }
  EXPECT_EQ(sorted(kNormalInT), sorted(seen));
  EXPECT_EQ(std::vector<std::string>{"readonly.txt"}, found(files, "E:\\T\\*", lookup::Normal));
}

void namesOutsideTheCodePage(ContractRun& run) {
  FileSystem& files = run.fs();
  // Arabic is in the code page; Chinese and Cyrillic are not, and show a
  // "?" for each character.
  EXPECT_EQ(sorted({".", "..", "??.jpg", "صورة.jpg", "????"}), found(files, "E:\\U\\*", lookup::All));
  EXPECT_EQ(sorted({"??.jpg", "صورة.jpg"}), found(files, "E:\\U\\*.jpg", lookup::Normal));
  EXPECT_EQ(6, files.fileLength("E:\\U\\صورة.jpg").valueOr(-1));
  // The "?" shown is a wildcard when given back, never that name.
  EXPECT_FALSE(files.deleteFile("E:\\U\\??.jpg"));
  EXPECT_FALSE(files.setAttributes("E:\\U\\照片.jpg", attr::Hidden));
  EXPECT_FALSE(files.deleteFile("E:\\U\\照片.jpg"));
  EXPECT_EQ(sorted({"??.jpg", "صورة.jpg"}), found(files, "E:\\U\\*.jpg", lookup::Normal)) << "nothing was deleted";
  // The Unicode operations reach them.
  EXPECT_EQ(std::vector<std::string>{"E:\\U\\Фото"}, files.subFolders("E:\\U").valueOr({}));
  EXPECT_EQ("far east", files.readFile("E:\\U\\照片.jpg").valueOr(""));
}

}  // namespace drivemend::test::contract
