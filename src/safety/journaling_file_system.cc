#include "drivemend/safety/journaling_file_system.h"

#include "drivemend/core/shell_link.h"

namespace drivemend::safety {

bool isDrivePath(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

EntryInfo JournalingFileSystem::before(const std::string& path, bool* found) {
  Result<EntryInfo> entry = m_real.entryInfo(path);
  if (found) *found = entry.isOk();
  EntryInfo info = entry.valueOr(EntryInfo{});
  // The attributes as the run itself read them, so that putting them back
  // gives exactly what it saw.
  if (Result<std::uint32_t> attributes = m_real.getAttributes(path)) info.attributes = *attributes;
  return info;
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
  // never a deleted file without one.
  if (found) m_sink.keep(m_real, change);
  const Status done = m_real.deleteFile(path);
  if (done && change.shortcut) m_shortcuts.push_back({path, *change.shortcut});
  if (done) m_sink.record(change);
  return done;
}

Status JournalingFileSystem::createFolder(const std::string& path) {
  if (!m_sink.recording()) return m_real.createFolder(path);
  if (isDrivePath(path)) noteFolderOf(path);
  const Status done = m_real.createFolder(path);
  if (done && isDrivePath(path)) m_sink.record(Change{ChangeKind::CreateFolder, path, {}, 0, 0, {}, false, {}, 0, {}, {}});
  return done;
}

Status JournalingFileSystem::makeFolder(const std::string& path) {
  if (!m_sink.recording()) return m_real.makeFolder(path);
  if (isDrivePath(path)) noteFolderOf(path);
  const Status done = m_real.makeFolder(path);
  if (done && isDrivePath(path)) m_sink.record(Change{ChangeKind::CreateFolder, path, {}, 0, 0, {}, false, {}, 0, {}, {}});
  return done;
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
  const Status done = m_real.removeFolder(path);
  if (done) m_sink.record(change);
  return done;
}

Status JournalingFileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  if (!isDrivePath(path) || !m_sink.recording()) return m_real.setAttributes(path, attributes);
  Result<std::uint32_t> was = m_real.getAttributes(path);
  const Status done = m_real.setAttributes(path, attributes);
  if (!done || !was) return done;
  // What a set gives, as every backend keeps it (the folder bit is the
  // entry's own); reading it back would cost a look-up per item.
  const std::uint32_t after = (*was & attr::Directory) |
                              (attributes & (attr::ReadOnly | attr::Hidden | attr::System | attr::Archive));
  // Asked to set what was there already: nothing changed, nothing to undo.
  if (after == *was) return done;
  m_sink.record(Change{ChangeKind::Attributes, path, {}, *was, after, {}, false, {}, 0, {}, {}});
  return done;
}

Status JournalingFileSystem::setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created,
                                          std::int64_t written, std::int64_t accessed) {
  if (!isDrivePath(path) || !m_sink.recording()) return m_real.setEntryInfo(path, attributes, created, written, accessed);
  Result<EntryInfo> was = m_real.entryInfo(path);
  const Status done = m_real.setEntryInfo(path, attributes, created, written, accessed);
  if (!done || !was) return done;
  Result<EntryInfo> now = m_real.entryInfo(path);
  const std::uint32_t after = now ? now->attributes : attributes;
  if (after != was->attributes) {
    m_sink.record(Change{ChangeKind::Attributes, path, {}, was->attributes, after, {}, false, {}, 0, {}, {}});
  }
  return done;
}

Status JournalingFileSystem::moveFolder(const std::string& source, const std::string& destination) {
  if (!m_sink.recording()) return m_real.moveFolder(source, destination);
  if (isDrivePath(source)) {
    noteFolderOf(source);
    noteFolderOf(destination);
  }
  const Status done = m_real.moveFolder(source, destination);
  // A move that lost entries on the way still moved the folder: it is
  // journaled, so that undo can bring the name back.
  const bool moved = done || (done.code() == ErrorCode::DeviceIoError && m_real.entryInfo(destination));
  if (moved && isDrivePath(source)) {
    m_sink.record(Change{ChangeKind::Move, source, destination, 0, 0, {}, false, {}, 0, {}, {}});
  }
  return done;
}

Status JournalingFileSystem::moveEntry(const std::string& source, const std::string& destination) {
  if (!m_sink.recording()) return m_real.moveEntry(source, destination);
  if (isDrivePath(source)) {
    noteFolderOf(source);
    noteFolderOf(destination);
  }
  const Status done = m_real.moveEntry(source, destination);
  const bool moved = done || (done.code() == ErrorCode::DeviceIoError && m_real.entryInfo(destination));
  if (moved && isDrivePath(source)) {
    m_sink.record(Change{ChangeKind::Move, source, destination, 0, 0, {}, false, {}, 0, {}, {}});
  }
  return done;
}

}  // namespace drivemend::safety
