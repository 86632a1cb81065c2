#pragma once
// The drive as a run would leave it, without touching it: reads come from
// the drive, and every change (attributes, deletions, new folders, moves,
// removed folders) goes into a layer in memory that later reads see. A
// scan run over it takes exactly the steps it would take on the drive.
// The program's own files are written to the layer too: a preview leaves
// no report and no list behind.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drivemend/platform/code_page.h"
#include "drivemend/platform/file_system.h"
#include "drivemend/platform/lookup_cursor.h"

namespace drivemend::safety {

class OverlayFileSystem final : public FileSystem {
 public:
  // cases: how names compare (the drive's case rules go through the code
  // page's upper case).
  OverlayFileSystem(FileSystem& drive, const CodePage& cases) : m_drive(drive), m_cases(cases) {}

  std::string findFirst(const std::string& pattern, int filter) override;
  std::string findNext() override;
  Status deleteFile(const std::string& path) override;
  Status createFolder(const std::string& path) override;
  Status removeFolder(const std::string& path) override;
  Result<std::uint32_t> getAttributes(const std::string& path) override;
  Status setAttributes(const std::string& path, std::uint32_t attributes) override;
  Result<std::int64_t> fileLength(const std::string& path) override;
  Result<std::string> readFile(const std::string& path) override;
  Status writeFile(const std::string& path, const std::string& bytes) override;
  Status appendFile(const std::string& path, const std::string& bytes) override;
  // The layer's files are the preview's alone, and a lock taken on the
  // disk would leave its trace in the program folder (the folder's time):
  // the program's files get a lock that holds nothing.
  Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) override;
  void release() override { m_drive.release(); }
  void beginTick() override { m_drive.beginTick(); }
  void listAhead(const std::string& folder) override { m_drive.listAhead(folder); }
  void endTick() override { m_drive.endTick(); }
  bool driveReady(char letter) override { return m_drive.driveReady(letter); }
  Result<std::vector<std::string>> subFolders(const std::string& folder) override;
  Status moveFolder(const std::string& source, const std::string& destination) override;
  Result<EntryInfo> entryInfo(const std::string& path) override;
  Status setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created, std::int64_t written,
                      std::int64_t accessed) override;
  Result<std::vector<NamedEntry>> listEntries(const std::string& folder) override;
  Result<std::unique_ptr<FileReader>> openFile(const std::string& path) override;
  // A preview makes no files on a drive: the layer holds no content.
  Result<std::unique_ptr<FileWriter>> createFile(const std::string& path) override;
  Status makeFolder(const std::string& path) override { return createFolder(path); }
  Status moveEntry(const std::string& source, const std::string& destination) override;
  Result<LinkTarget> readLink(const std::string& path) override;
  Status makeLink(const std::string& path, const LinkTarget& link) override;

 private:
  enum class State { Gone, Made, Changed };
  struct Layered {
    State state = State::Changed;
    std::optional<std::uint32_t> attributes;  // Made, Changed: the bits set in the layer
    std::string name;                         // Made: the name as given
    bool folder = true;                       // Made
  };
  // Where an entry stands in the layered view.
  struct View {
    bool exists = false;
    bool made = false;      // only in the layer (no drive entry behind it)
    std::string drivePath;  // the drive's entry behind it, when not made
    const Layered* layered = nullptr;
    // Reached through a move from a name the code page cannot reach (the
    // name repair moves exactly such folders): the drive's entry is read
    // through its Unicode operations, as the code page would see it at its
    // new name.
    bool unicodeBehind = false;
  };

  std::string key(const std::string& path) const;
  View view(const std::string& path) const;
  Result<std::uint32_t> attributesOf(const View& v);
  // The attributes of a drive entry the code page cannot reach.
  Result<std::uint32_t> attributesBehind(const std::string& drivePath);
  // Everything in the layer at or below a path, moved to another path.
  void carry(const std::string& fromKey, const std::string& toKey);
  Status move(const std::string& source, const std::string& destination, bool folderOnly);
  // The names of a folder as the layered view lists them (drive order,
  // then the names made in the layer), with the mask applied.
  std::vector<std::string> listed(const std::string& folder, const std::string& mask, int filter);
  // The drive's lookup of a folder behind a move, made from its Unicode
  // listing: the names that pass, and every name (as the code page shows
  // them).
  void listedBehind(const std::string& drivePath, const std::string& mask, int filter,
                    std::vector<std::string>& passing, std::vector<std::string>& every);
  // A drive name as the code-page operations show it ("?" for what the code
  // page cannot show, and for the characters no name of theirs may hold).
  std::string shownName(const std::string& name) const;
  // Of the names a lookup of the drive's folder gave, those shown with a "?"
  // whose entries the layer took away (deleted, moved off): no shown name
  // reaches them, so the drive's own names behind them tell. Counted per
  // shown name, which several entries can share.
  std::map<std::string, int> unshownGone(const std::string& folder, const std::string& drivePath,
                                         const std::vector<std::string>& listedNames);
  bool codePageReaches(const std::string& path) const;
  // A drive path as the layered view spells it: the letter in upper case,
  // each name as stored or as made.
  std::string spelled(const std::string& path);
  bool isEmptyFolder(const std::string& path);

  FileSystem& m_drive;
  const CodePage& m_cases;
  std::map<std::string, Layered> m_layer;  // by key (upper case)
  // Later moves first when mapping back: (destination key, source path).
  std::vector<std::pair<std::string, std::string>> m_moves;
  std::map<std::string, std::string> m_ownFiles;  // program files written during the preview
  std::set<std::string> m_gone;                   // program files deleted during the preview
  LookupCursor m_lookup;
};

}  // namespace drivemend::safety
