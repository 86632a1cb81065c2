#include "drivemend/safety/journaling_file_system.h"

#include "drivemend/core/shell_link.h"
#include "drivemend/platform/path_text.h"

namespace drivemend::safety {

EntryInfo JournalingFileSystem::before(const std::string& path, bool* found) {
  Result<EntryInfo> entry = m_real.entryInfo(path);
  if (found) *found = entry.isOk();
  EntryInfo info = entry.valueOr(EntryInfo{});
  // The attributes as the run itself read them, so that putting them back
  // gives exactly what it saw.
  if (Result<std::uint32_t> attributes = m_real.getAttributes(path)) info.attributes = *attributes;
  return info;
}

Status JournalingFileSystem::made(const Change& change, const std::function<Status()>& make) {
  m_sink.intend(change);
  const Status done = make();
  if (done) {
    m_sink.record(change);
  } else {
    m_sink.failed(change);
  }
  return done;
}

Status JournalingFileSystem::moved(const std::string& source, const std::string& destination,
                                   const std::function<Status()>& move) {
  noteFolderOf(source);
  noteFolderOf(destination);
  Change change;
  change.kind = ChangeKind::Move;
  change.path = source;
  change.to = destination;
  m_sink.intend(change);
  const Status done = move();
  // A move that lost entries on the way still moved the folder: it stays
  // journaled, so that undo can bring the name back.
  if (done || (done.code() == ErrorCode::DeviceIoError && m_real.entryInfo(destination))) {
    m_sink.record(change);
  } else {
    m_sink.failed(change);
  }
  return done;
}

void JournalingFileSystem::noteLink(Change& change) {
  Result<LinkTarget> link = m_real.readLink(change.path);
  if (link) {
    change.link = *link;
  } else {
    change.note = "could not be read";
  }
}

void JournalingFileSystem::noteFolderOf(const std::string& path) {
  const std::size_t at = path.rfind('\\');
  if (at == std::string::npos || at <= 2) return;
  const std::string folder = path.substr(0, at);
  if (m_folderTimes.count(folder)) return;
  Result<EntryInfo> info = m_real.entryInfo(folder);
  if (!info) return;
  m_folderTimes.emplace(folder, *info);
  Change change;
  change.kind = ChangeKind::FolderTimes;
  change.path = folder;
  change.info = *info;
  m_sink.intend(change);
  m_sink.record(change);
}

Status JournalingFileSystem::deleteFile(const std::string& path) {
  if (!isDrivePath(path)) return m_real.deleteFile(path);
  if (!m_sink.recording()) {
    // Only what the shortcut said is kept.
    std::optional<ShortcutNote> note;
    if (m_codePage && isShortcutName(path)) note = readShortcutNote(m_real, path, *m_codePage);
    const Status done = m_real.deleteFile(path);
    if (done && note) m_shortcuts.push_back({path, std::move(*note)});
    return done;
  }
  noteFolderOf(path);
  Change change;
  change.kind = ChangeKind::Delete;
  change.path = path;
  bool found = false;
  change.info = before(path, &found);
  change.before = change.info.attributes;
  // What a shortcut said goes with it: after the deletion nothing on the
  // drive tells what the malware made it start. Read whatever the rules
  // then decide; a shortcut that cannot be read goes all the same.
  if (m_codePage && isShortcutName(path)) {
    change.shortcut = readShortcutNote(m_real, path, *m_codePage);
  }
  // Kept before it goes: a deletion that then fails leaves an unused copy,
  // never a deleted file without one. A link keeps where it pointed.
  if (found && change.info.kind == EntryInfo::Kind::Link) {
    noteLink(change);
  } else if (found) {
    m_sink.keep(m_real, change);
  }
  const Status done = made(change, [&] { return m_real.deleteFile(path); });
  if (done && change.shortcut) m_shortcuts.push_back({path, *change.shortcut});
  return done;
}

Status JournalingFileSystem::createFolder(const std::string& path) {
  if (!m_sink.recording()) return m_real.createFolder(path);
  if (!isDrivePath(path)) return m_real.createFolder(path);
  noteFolderOf(path);
  Change change;
  change.kind = ChangeKind::CreateFolder;
  change.path = path;
  return made(change, [&] { return m_real.createFolder(path); });
}

Status JournalingFileSystem::makeFolder(const std::string& path) {
  if (!m_sink.recording()) return m_real.makeFolder(path);
  if (!isDrivePath(path)) return m_real.makeFolder(path);
  noteFolderOf(path);
  Change change;
  change.kind = ChangeKind::CreateFolder;
  change.path = path;
  return made(change, [&] { return m_real.makeFolder(path); });
}

Status JournalingFileSystem::removeFolder(const std::string& path) {
  if (!m_sink.recording()) return m_real.removeFolder(path);
  if (!isDrivePath(path)) return m_real.removeFolder(path);
  noteFolderOf(path);
  Change change;
  change.kind = ChangeKind::RemoveFolder;
  change.path = path;
  change.info = before(path);
  change.before = change.info.attributes;
  if (const auto it = m_folderTimes.find(path); it != m_folderTimes.end()) {
    change.info.created = it->second.created;
    change.info.written = it->second.written;
    change.info.accessed = it->second.accessed;
  }
  // A folder link or a junction goes as a link: where it pointed is kept.
  if (change.info.kind == EntryInfo::Kind::Link) noteLink(change);
  return made(change, [&] { return m_real.removeFolder(path); });
}

Status JournalingFileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  if (!isDrivePath(path) || !m_sink.recording()) return m_real.setAttributes(path, attributes);
  Result<std::uint32_t> was = m_real.getAttributes(path);
  // Not there, or not through the code page: the set fails the same way,
  // and there is nothing to put back.
  if (!was) return m_real.setAttributes(path, attributes);
  // What a set gives, as every backend keeps it (the folder bit is the
  // entry's own); reading it back would cost a look-up per item.
  const std::uint32_t after = (*was & attr::Directory) |
                              (attributes & (attr::ReadOnly | attr::Hidden | attr::System | attr::Archive));
  // Asked to set what was there already: nothing changes, nothing to undo.
  if (after == *was) return m_real.setAttributes(path, attributes);
  Change change;
  change.kind = ChangeKind::Attributes;
  change.path = path;
  change.before = *was;
  change.after = after;
  return made(change, [&] { return m_real.setAttributes(path, attributes); });
}

Status JournalingFileSystem::setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created,
                                          std::int64_t written, std::int64_t accessed) {
  if (!isDrivePath(path) || !m_sink.recording()) return m_real.setEntryInfo(path, attributes, created, written, accessed);
  Result<EntryInfo> was = m_real.entryInfo(path);
  if (!was) return m_real.setEntryInfo(path, attributes, created, written, accessed);
  const std::uint32_t after = (was->attributes & attr::Directory) |
                              (attributes & (attr::ReadOnly | attr::Hidden | attr::System | attr::Archive));
  // Only the attributes are put back by undo; times alone are no change.
  if (after == was->attributes) return m_real.setEntryInfo(path, attributes, created, written, accessed);
  Change change;
  change.kind = ChangeKind::Attributes;
  change.path = path;
  change.before = was->attributes;
  change.after = after;
  return made(change, [&] { return m_real.setEntryInfo(path, attributes, created, written, accessed); });
}

Status JournalingFileSystem::moveFolder(const std::string& source, const std::string& destination) {
  if (!m_sink.recording() || !isDrivePath(source)) return m_real.moveFolder(source, destination);
  return moved(source, destination, [&] { return m_real.moveFolder(source, destination); });
}

Status JournalingFileSystem::moveEntry(const std::string& source, const std::string& destination) {
  if (!m_sink.recording() || !isDrivePath(source)) return m_real.moveEntry(source, destination);
  return moved(source, destination, [&] { return m_real.moveEntry(source, destination); });
}

}  // namespace drivemend::safety
