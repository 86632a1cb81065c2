#pragma once
// Folders of a drive held open for a moment, and the names and entries of
// folders as last listed. A scan asks several questions about every file of
// the folder it has just listed, and a tree removal about every level of a
// deep tree; walking the drive from its root and listing a folder again for
// each of them made a scan quadratic in the size of a folder and in the
// depth of a tree.
//
// What is held is only trusted while it can be accounted for: for at most
// a second, while the folder's own change time is the one seen when it was
// held (a folder renamed or removed by anyone shows there), and kept current
// by the program's own changes, which tell the cache what they did. Anything
// else drops it, and the drive is walked again.
//
// Outside a tick that change time is looked at before every question.
// Within one (see FileSystem::beginTick) it is looked at once per folder,
// and a folder's listing answers for its entries' names and kinds. What
// another program changes in between can then go unseen until the next
// tick: the program may act on an entry of the folder as it was opened (a
// folder renamed away still holds it), be told of an entry that is no
// longer there, whose operation then fails and makes everything be looked
// at again, or give the attributes meant for a listed file to whatever took
// its name in that folder (a folder, whose user.DOSATTRIB then holds them).
// It can never lead outside the drive: what is held was reached
// without a link or another mount, and stays the folder it was, wherever it
// is moved; every change still names its entry in that folder, not a path.
//
// Through FUSE a scan's next folders are listed ahead on another thread
// (ListingReader). Such a listing answers in its folder's tick only while
// the folder's stamp is the one it was read with (or moved by nothing but
// the program's own change of the folder's attributes), and no longer than
// any listing: what it can miss is what a listing at the tick's start
// misses on a file system whose folder times stay still (FAT), a few
// milliseconds earlier.

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "entry_stat.h"
#include "folder_listing.h"
#include "listing_reader.h"
#include "location.h"
#include "unicode_text.h"
#include "unique_fd.h"

namespace drivemend::posix {

class FolderCache {
 public:
  using Clock = CoarseClock;
  using NameIndex = std::unordered_map<std::string, std::vector<std::string>>;

  // cases: how a name is upper-cased for the name index.
  explicit FolderCache(const CaseMapper& cases) : m_cases(cases) {}

  // See FileSystem::beginTick.
  void beginTick() {
    ++m_tick;
    m_inTick = true;
  }
  void endTick() { m_inTick = false; }
  // Something failed that the knowledge of this tick said would not:
  // everything is looked at again before it is trusted.
  void lookAgain() { ++m_tick; }
  bool inTick() const { return m_inTick; }
  // Counts the ticks and the times lookAgain was asked: a value kept with
  // anything checked, which holds while it is the current one.
  std::uint64_t tick() const { return m_tick; }
  // Counts the program's own changes the cache was told of (every entry
  // added, removed or changed, every attribute written, everything
  // forgotten): an answer kept with it holds for as long as it is the
  // current one and the tick is the same.
  std::uint64_t changes() const { return m_changes; }
  // What a folder's own status says of it: which folder it is, and when
  // anything in it last changed.
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec ctime {};
    struct timespec mtime {};
  };
  struct Held {
    std::shared_ptr<UniqueFd> dir;  // an O_PATH descriptor of the folder
    std::string shown;              // its path with the names as stored ("E:\Photos")
    MountTag driveMount;            // the mount of its drive's folder
  };

  // An entry of a held folder as the program last saw it: a file is asked
  // about several times in a row (its length, its attributes set, then
  // read back twice), and each question found it there again.
  struct KnownEntry {
    EntryStat stat;
    // When the program wrote them since: a scan reads back twice what it
    // has just set. What it reads is read again each time, to see what
    // anyone else sets.
    std::optional<std::uint32_t> attributes;
    Clock::time_point since;
    // The program removed the entry a moment ago: the name is not there, as
    // the folder's own change time, which anyone who puts it back changes,
    // keeps telling. A scan asks once more about every file it deleted.
    bool gone = false;
    // Known from the folder's listing only (see Location::kindOnly).
    bool kindOnly = false;
  };
  using KnownEntries = std::unordered_map<std::string, KnownEntry>;
  // Entries of a held folder kept at most: only the last few files are
  // asked about again, a folder of thousands is not kept whole.
  static constexpr std::size_t kKnownEntries = 256;

  // What a trail leads to (see followTrail): the held folder it starts
  // from, and how the folder asked for lies from there.
  struct TrailStart {
    Held held;
    // Trusted as long as the walk from the drive's root that began the
    // trail is: a trail that is followed further never renews it.
    Clock::time_point since;
    std::size_t matched = 0;  // bytes of the folder's text that the held folder's own text covers
    std::size_t climb = 0;    // levels above the held folder that the folder lies
    // The entries known of the held folder when it is the very folder asked
    // for; valid until the cache is next asked or told anything.
    KnownEntries* entries = nullptr;
    // The held folder's stamp, as checked a moment ago.
    Stamp stamp;
  };

  // Folders reached lately, each by the text of the path that asked for it
  // ("E:\TEMP\a": every name as asked, none empty, "." or ".."). A path
  // that goes on from one of them, or ends a level or two above one, is
  // resolved from there by comparing the text alone: a scan asks about file
  // after file of one folder and a tree removal goes one level down or up
  // at a time, so a path thousands of names long costs one comparison
  // rather than a walk, or any work name by name, from the drive's root.
  // The one that covers the most of folder (the path's text up to its last
  // name) while still held and unchanged; nothing when none does.
  std::optional<TrailStart> followTrail(NameRules rules, std::string_view folder);
  // folder must be such a text, held the folder it reached. The entries
  // known of it (see TrailStart::entries), or null when it is not held.
  // expected: the status the folder is known by; held is then held only
  // when it is that very folder.
  // taken: the folder's stamp when the caller has just taken it.
  KnownEntries* addTrail(NameRules rules, std::string_view folder, const Held& held, Clock::time_point since,
                         const struct stat* expected = nullptr, const Stamp* taken = nullptr);

  // A known entry while it is trusted (one that is gone included): only for
  // a moment, since a file's
  // own change (its length, its attributes) by another program shows
  // nowhere else. Its name, its kind and the entry itself cannot change
  // without the folder's own change, which drops the trail.
  static const KnownEntry* trusted(const KnownEntries& entries, const std::string& name);
  // The program wrote the attributes of the entry name with this status
  // (nothing: it cannot tell what they now are).
  void knownAttributes(const std::string& name, const struct stat& st, std::optional<std::uint32_t> attributes);
  // The program changed the entry name (its content, or itself): what is
  // known of it is no longer.
  void forgetEntry(const std::string& name);

  // Whether the listing of the folder with this stamp, taken or checked in
  // this tick, holds name as spelt, as a regular file. False outside a
  // tick, and for a folder not listed in this one.
  bool listedAsFile(const Stamp& folder, const std::string& name) const;

  // The folder the key names (see folderKey), when it is held and still the
  // folder it was; otherwise nothing, and whatever was held for it goes.
  std::optional<Held> find(const std::string& key);
  // The parent of a held child of the folder the key names, reached through
  // its ".." (a tree removal climbs back up the levels it went down).
  std::optional<Held> findThroughChild(const std::string& key);
  void hold(const std::string& key, Held held);

  // The program changed the folder open as dirFd (an entry was removed or
  // added): its held copies and its names stay current instead of being
  // dropped as changed by someone else.
  void removedName(int dirFd, const std::string& name);
  void addedName(int dirFd, const std::string& name);
  // The folder name of dirFd, with this status, was removed: nothing of it
  // is held any longer. A folder held open stays in the kernel's cache with
  // every folder above it, and removing each of those from the bottom up
  // would then look through all of them again (a tree thousands of folders
  // deep took as many times longer).
  void removedFolder(int dirFd, const std::string& name, const struct stat& st);
  // The program changed an entry's attributes; when the entry is a held
  // folder, that change is its own.
  void changedEntry(int dirFd, const std::string& name);
  // A folder moved: everything held below any folder may now lead elsewhere.
  void forgetAll();
  // Told of the entry each change the program makes names (forgetEntry),
  // and of "" for forgetAll: what else the program keeps of an entry goes
  // with it.
  void onChange(std::function<void(const std::string&)> changed) { m_changed = std::move(changed); }

  // The names of the folder open as dirFd, each under its upper-case form,
  // in listing order; listed afresh when not known or no longer current.
  // checked: the folder's stamp when the caller has just taken it.
  const NameIndex* names(int dirFd, const Stamp* checked = nullptr);
  // The entries of folder (what the resolver gave), open for reading as
  // readableDirFd, as listEntries gives them; a drive's folder is read
  // afresh on the same terms as its names. A scan lists a drive's root
  // again and again (the folder list, the file list, the autorun look), and
  // a root of thousands of shortcuts was read and sorted each time. An entry
  // the program added is of no known kind (DT_UNKNOWN). The program's own
  // folders are read as they stand: the cache is told of the program's
  // changes on drives only.
  // taken: the folder's stamp the listing was checked by (nothing for the
  // program's own folders).
  std::shared_ptr<const Listed> listing(const Location& folder, int readableDirFd,
                                        std::optional<Stamp>* taken = nullptr);

  // Reads the listing of the folder name of parentDir (whose status is st)
  // on another thread, for the next time the folder is listed (see
  // FileSystem::listAhead). A few at a time: older ones are let go of.
  // Whatever happens meanwhile, only the names of that very folder are
  // read, through a descriptor of its own.
  void listAhead(int parentDir, const std::string& name, const struct stat& st);

 private:
  struct Entry {
    std::string key;
    std::size_t parentLength = 0;  // the key's length without its last name
    Held held;
    Stamp stamp;
    Clock::time_point since;
    std::uint64_t checked = 0;  // the tick its stamp was last found in
  };
  struct Trail {
    NameRules rules = NameRules::CodePage;
    std::string folder;
    Held held;
    Stamp stamp;
    Clock::time_point since;
    // Shared by the trails that reach the same folder as it stands (one for
    // each kind of name rules): an entry is the same whichever asks.
    std::shared_ptr<KnownEntries> entries;
    std::uint64_t checked = 0;  // the tick its stamp was last found in
  };
  struct Names {
    Stamp stamp;
    Clock::time_point since;
    NameIndex byUpper;  // made when first asked for (indexed)
    bool indexed = false;
    // The folder's entries in listing order (always there), shared with the
    // callers that listed it (changed only as a copy while they hold it). An entry the
    // program removed is marked gone (kGone) rather than taken out of
    // thousands at once, and the marked ones go at the next listing.
    std::shared_ptr<Listed> entries;
    std::size_t gone = 0;
    std::uint64_t checked = 0;  // the tick its stamp was last found in
    // Where the name last asked for stood: a scan asks in listing order.
    mutable std::size_t lastPlace = 0;
  };
  static constexpr unsigned char kGone = 0xff;

  // fn on each map of known entries once, of the trails that reach the
  // folder of (of every trail when null).
  template <typename Fn>
  void eachKnown(const Stamp* of, Fn&& fn);
  static std::optional<Stamp> stampOf(int fd);
  static bool same(const Stamp& a, const Stamp& b);
  static bool sameFolder(const Stamp& a, const Stamp& b) { return a.dev == b.dev && a.ino == b.ino; }
  bool fresh(Clock::time_point since) const;
  // Whether held, taken with stamp at since, is still that folder as it was:
  // looked at before every question outside a tick, once within one
  // (checked: the tick it was last looked at in).
  bool stillHolds(const Held& held, const Stamp& stamp, Clock::time_point since, std::uint64_t& checked);
  // The folder changed by the program itself: whatever is held of it takes
  // the new stamp (outside a tick). The names are known to the caller's own
  // change.
  Names* restamp(const Stamp& now);
  // The names and entries of the folder open as dirFd while current, else
  // read again; null when the folder is gone.
  Names* current(int dirFd, bool readable, const Stamp* checked, Stamp* taken = nullptr);
  // The entries of names, to be changed: a copy of its own while a caller
  // holds them.
  static Listed& ownEntries(Names& names);

  // The listing read ahead for the folder now stands as (waited for if it
  // is still being read), when it still answers for it.
  std::optional<ListingReader::Read> takeAhead(const Stamp& now);

  // Whether a stamp found in the tick `checked` still holds without a look.
  bool checkedNow(std::uint64_t checked) const { return m_inTick && checked == m_tick; }
  std::uint64_t checkMark() const { return m_inTick ? m_tick : 0; }

  std::uint64_t m_tick = 1;
  std::uint64_t m_changes = 0;
  bool m_inTick = false;
  std::list<Entry> m_held;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> m_byKey;
  std::vector<Trail> m_trails;  // most recently used first
  // The names of a few folders, by device and inode.
  std::vector<Names> m_names;
  const CaseMapper& m_cases;
  ListingReader m_reader;
  std::function<void(const std::string&)> m_changed;
};

// The key of a folder: the name rules, the drive letter and the names as
// asked for ("CE\Photos\2024" under the code page's rules), so that each
// spelling and each set of name rules has its own: each set reaches names
// of its own.
std::string folderKey(NameRules rules, char letter, const std::vector<std::string>& names, std::size_t count);

}  // namespace drivemend::posix
