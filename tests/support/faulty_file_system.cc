#include "faulty_file_system.h"

namespace drivemend::test {

namespace {

bool onDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

bool FaultyFileSystem::failing(const std::string& path) {
  if (!onDrive(path)) return false;
  if (beforeDriveOperation) beforeDriveOperation(path);
  return drivesFail;
}

std::string FaultyFileSystem::findFirst(const std::string& pattern, int filter) {
  m_lookupFailed = failing(pattern);
  return m_lookupFailed ? std::string() : m_inner.findFirst(pattern, filter);
}

std::string FaultyFileSystem::findNext() { return m_lookupFailed ? std::string() : m_inner.findNext(); }

Status FaultyFileSystem::deleteFile(const std::string& path) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  if (refuseDeletes.count(path)) return ErrorCode::FileAlreadyOpen;
  return m_inner.deleteFile(path);
}

Status FaultyFileSystem::createFolder(const std::string& path) {
  return failing(path) ? Status(ErrorCode::DeviceIoError) : m_inner.createFolder(path);
}

Status FaultyFileSystem::removeFolder(const std::string& path) {
  return failing(path) ? Status(ErrorCode::DeviceIoError) : m_inner.removeFolder(path);
}

Result<std::uint32_t> FaultyFileSystem::getAttributes(const std::string& path) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  return m_inner.getAttributes(path);
}

Status FaultyFileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  if (refuseAttributes.count(path)) return ErrorCode::PermissionDenied;
  return m_inner.setAttributes(path, attributes);
}

Result<std::int64_t> FaultyFileSystem::fileLength(const std::string& path) {
  ++lengthsAsked;
  if (failing(path)) return ErrorCode::DeviceIoError;
  return m_inner.fileLength(path);
}

Result<std::string> FaultyFileSystem::readFile(const std::string& path) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  return m_inner.readFile(path);
}

Status FaultyFileSystem::writeFile(const std::string& path, const std::string& bytes) {
  return failing(path) ? Status(ErrorCode::DeviceIoError) : m_inner.writeFile(path, bytes);
}

Status FaultyFileSystem::appendFile(const std::string& path, const std::string& bytes) {
  return failing(path) ? Status(ErrorCode::DeviceIoError) : m_inner.appendFile(path, bytes);
}

bool FaultyFileSystem::driveReady(char letter) { return !drivesFail && m_inner.driveReady(letter); }

Result<std::vector<std::string>> FaultyFileSystem::subFolders(const std::string& folder) {
  if (failing(folder)) return ErrorCode::DeviceIoError;
  return m_inner.subFolders(folder);
}

Status FaultyFileSystem::moveFolder(const std::string& source, const std::string& destination) {
  if (failing(source)) return ErrorCode::DeviceIoError;
  if (refuseMoves.count(source)) return ErrorCode::PermissionDenied;
  const Status moved = m_inner.moveFolder(source, destination);
  if (!moved || !loseInMoves.count(source)) return moved;
  const std::string lost = m_inner.findFirst(destination + "\\*", lookup::Files);
  if (!lost.empty()) (void)m_inner.deleteFile(destination + "\\" + lost);
  return ErrorCode::DeviceIoError;
}

Result<EntryInfo> FaultyFileSystem::entryInfo(const std::string& path) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  return m_inner.entryInfo(path);
}

Status FaultyFileSystem::setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created,
                                      std::int64_t written, std::int64_t accessed) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  if (refuseAttributes.count(path)) return ErrorCode::PermissionDenied;
  return m_inner.setEntryInfo(path, attributes, created, written, accessed);
}

Result<std::vector<NamedEntry>> FaultyFileSystem::listEntries(const std::string& folder) {
  if (failing(folder)) return ErrorCode::DeviceIoError;
  return m_inner.listEntries(folder);
}

Result<std::unique_ptr<FileReader>> FaultyFileSystem::openFile(const std::string& path) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  return m_inner.openFile(path);
}

Result<std::unique_ptr<FileWriter>> FaultyFileSystem::createFile(const std::string& path) {
  if (failing(path)) return ErrorCode::DeviceIoError;
  return m_inner.createFile(path);
}

Status FaultyFileSystem::makeFolder(const std::string& path) {
  return failing(path) ? Status(ErrorCode::DeviceIoError) : m_inner.makeFolder(path);
}

Status FaultyFileSystem::moveEntry(const std::string& source, const std::string& destination) {
  if (failing(source)) return ErrorCode::DeviceIoError;
  if (refuseMoves.count(source)) return ErrorCode::PermissionDenied;
  return m_inner.moveEntry(source, destination);
}

}  // namespace drivemend::test
