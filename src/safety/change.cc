/*
 * Turns one change to a drive into a flat object and back, and sorts a list of changes into groups
 * for people to read. toObject picks its keys by kind and fromObject reads the same keys, so a key
 * renamed in one must be renamed in the other. groupChanges goes over its list twice, first to
 * learn which files and folders went, then to leave out the steps that belong to those removals.
 * Nothing here touches a drive or keeps state between calls.
 */
#include "drivemend/safety/change.h"

#include <algorithm>
#include <set>

namespace drivemend::safety {

namespace {

// These words are the values of "op" in written lines. With one changed, lines that hold the old
// word no longer load, since kindNamed finds no kind for it.
const char* kindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Attributes: return "attributes";
    case ChangeKind::Delete: return "delete";
    case ChangeKind::RemoveFolder: return "remove-folder";
    case ChangeKind::CreateFolder: return "create-folder";
    case ChangeKind::Move: return "move";
    case ChangeKind::FolderTimes: return "folder-times";
  }
  return "";
}

std::optional<ChangeKind> kindNamed(const std::string& name) {
  // Goes through kindName, so that the words stand in one place. A new kind must join this list
  // too, or its lines can be written but not read back.
  for (ChangeKind k : {ChangeKind::Attributes, ChangeKind::Delete, ChangeKind::RemoveFolder, ChangeKind::CreateFolder,
                       ChangeKind::Move, ChangeKind::FolderTimes}) {
    if (name == kindName(k)) return k;
  }
  return std::nullopt;
}

// Paths compare as the drive does: ASCII letters in either case alike.
std::string folded(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    // Bytes from 0x80 up are left alone, so UTF-8 sequences stay whole.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

const char* linkKindName(LinkTarget::Kind kind) {
  switch (kind) {
    case LinkTarget::Kind::Symbolic: return "symbolic";
    case LinkTarget::Kind::SymbolicFolder: return "symbolic-folder";
    case LinkTarget::Kind::Junction: return "junction";
  }
  return "symbolic";
}

LinkTarget::Kind linkKindNamed(const std::string& name) {
  if (name == "symbolic-folder") return LinkTarget::Kind::SymbolicFolder;
  if (name == "junction") return LinkTarget::Kind::Junction;
  return LinkTarget::Kind::Symbolic;
}

// Both paths must be folded already. The test for the separator keeps neighbours out: "E:\A\B" is
// within "E:\A", but "E:\AB" and "E:\A" itself are not.
bool within(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '\\';
}

}  // namespace

std::string attributeLetters(std::uint32_t attributes) {
  std::string out;
  if (attributes & attr::ReadOnly) out += 'R';
  if (attributes & attr::Hidden) out += 'H';
  if (attributes & attr::System) out += 'S';
  if (attributes & attr::Archive) out += 'A';
  return out.empty() ? "-" : out;
}

FlatObject Change::toObject(bool content) const {
  FlatObject o;
  o.set("op", kindName(kind)).set("path", path);
  if (kind == ChangeKind::Move) o.set("to", to);
  if (kind != ChangeKind::CreateFolder && kind != ChangeKind::FolderTimes) {
    // The cast settles the overload: an unsigned 32-bit number converts equally well to
    // std::int64_t and to bool, so the call would be ambiguous without it.
    o.set("before", static_cast<std::int64_t>(before));
  }
  if (kind == ChangeKind::Attributes) o.set("after", static_cast<std::int64_t>(after));
  if (content && (kind == ChangeKind::Delete || kind == ChangeKind::RemoveFolder || kind == ChangeKind::FolderTimes)) {
    o.set("size", info.size).set("created", info.created).set("written", info.written).set("accessed", info.accessed);
  }
  if (content && kind == ChangeKind::Delete) {
    o.set("kept", kept);
    if (kept) o.set("pack", pack).set("offset", offset);
    if (kept && !hash.empty()) o.set("hash", hash);
    if (!note.empty()) o.set("note", note);
  }
  if (content && link && (kind == ChangeKind::Delete || kind == ChangeKind::RemoveFolder)) {
    o.set("link", link->target).set("linkKind", linkKindName(link->kind));
  }
  // Does not depend on content, so a preview shows it too. An unreadable shortcut gets one key in
  // place of the three, and fromObject tells the cases apart by that key.
  if (kind == ChangeKind::Delete && shortcut) {
    if (shortcut->readable) {
      o.set("shortcutTarget", shortcut->target)
          .set("shortcutArguments", shortcut->arguments)
          .set("shortcutWorkingDir", shortcut->workingDir);
    } else {
      o.set("shortcutUnreadable", shortcut->problem);
    }
  }
  return o;
}

// Needs op, path and, for a move, to. Other keys that are missing give "", 0 or false, which is
// how the fields toObject left out come back.
std::optional<Change> Change::fromObject(const FlatObject& o) {
  std::optional<ChangeKind> kind = kindNamed(o.text("op"));
  if (!kind || o.text("path").empty()) return std::nullopt;
  Change c;
  c.kind = *kind;
  c.path = o.text("path");
  c.to = o.text("to");
  if (c.kind == ChangeKind::Move && c.to.empty()) return std::nullopt;
  c.before = static_cast<std::uint32_t>(o.number("before"));
  c.after = static_cast<std::uint32_t>(o.number("after"));
  const bool folder = c.kind == ChangeKind::RemoveFolder || c.kind == ChangeKind::FolderTimes;
  c.info.kind = folder ? EntryInfo::Kind::Folder : EntryInfo::Kind::File;
  c.info.attributes = c.before;
  c.info.size = o.number("size");
  c.info.created = o.number("created");
  c.info.written = o.number("written");
  c.info.accessed = o.number("accessed");
  c.kept = o.flag("kept");
  c.pack = o.text("pack");
  c.offset = o.number("offset");
  c.note = o.text("note");
  c.hash = o.text("hash");
  // Asks whether the key is there, not whether it has text, so a link with an empty target still
  // comes back as a link.
  if ((c.kind == ChangeKind::Delete || c.kind == ChangeKind::RemoveFolder) && o.has("link")) {
    c.link = LinkTarget{linkKindNamed(o.text("linkKind")), o.text("link")};
    c.info.kind = EntryInfo::Kind::Link;
  }
  if (c.kind == ChangeKind::Delete && o.has("shortcutUnreadable")) {
    c.shortcut = ShortcutNote{false, {}, {}, {}, o.text("shortcutUnreadable")};
  } else if (c.kind == ChangeKind::Delete && o.has("shortcutTarget")) {
    c.shortcut = ShortcutNote{true, o.text("shortcutTarget"), o.text("shortcutArguments"),
                              o.text("shortcutWorkingDir"), {}};
  }
  return c;
}

ChangeGroups groupChanges(const std::vector<Change>& changes) {
  // The trees: removed folders, each shown once at its topmost folder.
  std::vector<std::string> removed;
  std::set<std::string> deletedLater;
  // This pass must end before the grouping starts, because the attribute change or file deletion
  // that belongs to a removal can stand before it in the list.
  for (const Change& c : changes) {
    if (c.kind == ChangeKind::RemoveFolder) removed.push_back(folded(c.path));
    if (c.kind == ChangeKind::Delete) deletedLater.insert(folded(c.path));
  }
  const auto inTree = [&](const std::string& key) {
    for (const std::string& folder : removed) {
      if (within(key, folder)) return true;
    }
    return false;
  };
  // inTree does not count a folder as inside itself, so its own attribute change needs this exact
  // match.
  const auto removedLater = [&](const std::string& key) {
    return std::find(removed.begin(), removed.end(), key) != removed.end();
  };
  std::set<std::string> planted;
  ChangeGroups groups;
  // For example, Attributes on E:\X, Delete of E:\X\a.txt and RemoveFolder of E:\X give a single
  // line, E:\X in removeTree.
  for (const Change& c : changes) {
    const std::string key = folded(c.path);
    switch (c.kind) {
      case ChangeKind::Attributes:
        // Cleared on the way to a deletion, or set on the folder just
        // planted: part of that step, not a change of its own.
        if (inTree(key) || deletedLater.count(key) || removedLater(key) || planted.count(key)) break;
        groups.unhide.push_back(c.path + ": " + attributeLetters(c.before) + " -> " + attributeLetters(c.after));
        break;
      case ChangeKind::Delete:
        if (!inTree(key)) groups.remove.push_back(c.path);
        break;
      case ChangeKind::RemoveFolder:
        if (!inTree(key)) groups.removeTree.push_back(c.path);
        break;
      case ChangeKind::CreateFolder:
        planted.insert(key);
        groups.plant.push_back(c.path);
        break;
      case ChangeKind::Move: groups.rename.push_back(c.path + " -> " + c.to); break;
      // Notes the times a folder had and alters nothing, so it shows in no group.
      case ChangeKind::FolderTimes: break;
    }
  }
  return groups;
}

}  // namespace drivemend::safety
