// What a file system without its own way of doing these gets: correct and
// slower (a reader that reads past what it skips, an appender that opens
// the file for each append), or a plain refusal where there are no links.

#include <algorithm>

#include "drivemend/platform/file_system.h"

namespace drivemend {

namespace {

class AppendingEachTime final : public FileAppender {
 public:
  AppendingEachTime(FileSystem& fs, std::string path) : m_fs(fs), m_path(std::move(path)) {}
  Status append(std::string_view bytes) override { return m_fs.appendFile(m_path, std::string(bytes)); }
  Status sync() override { return Status::ok(); }

 private:
  FileSystem& m_fs;
  std::string m_path;
};

}  // namespace

Status FileReader::skip(std::uint64_t bytes) {
  char buffer[8192];
  while (bytes > 0) {
    Result<std::size_t> got = read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(bytes, sizeof buffer)));
    if (!got) return got.code();
    if (*got == 0) return ErrorCode::FileNotFound;
    bytes -= *got;
  }
  return Status::ok();
}

Result<std::unique_ptr<FileAppender>> FileSystem::openAppender(const std::string& path) {
  if (Status made = appendFile(path, std::string()); !made) return made.code();
  return std::unique_ptr<FileAppender>(new AppendingEachTime(*this, path));
}

Result<LinkTarget> FileSystem::readLink(const std::string& path) {
  (void)path;
  return ErrorCode::PathFileAccessError;
}

Status FileSystem::makeLink(const std::string& path, const LinkTarget& link) {
  (void)path;
  (void)link;
  return ErrorCode::PermissionDenied;
}

}  // namespace drivemend
