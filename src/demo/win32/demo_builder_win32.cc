// Building the demo drive on Windows. Entries are made only where nothing
// stands yet (CREATE_NEW, CreateDirectoryW), never through a link, and the
// attributes are the file system's own, set on each entry itself: the
// builder may be pointed at a folder of the user's, and whatever it finds
// there stays exactly as it was.

#include <windows.h>

#include "../demo_items.h"
#include "drivemend/demo/demo_drive.h"
#include "drivemend/platform/utf8.h"

namespace drivemend::demo {

namespace {

ErrorCode lastError() {
  switch (::GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return ErrorCode::FileAlreadyExists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ErrorCode::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return ErrorCode::PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ErrorCode::DiskFull;
    default: return ErrorCode::PathFileAccessError;
  }
}

std::wstring wide(const std::string& utf8) {
  std::wstring out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Step step = utf8At(utf8, pos);
    const char32_t c = step.valid ? step.codePoint : U'\xFFFD';
    if (c >= 0x10000) {
      out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
    pos += step.length;
  }
  return out;
}

// The folder must be a full path, and empty or not there yet.
Status checkFolder(const std::wstring& folder) {
  const bool drivePath = folder.size() >= 3 && folder[1] == L':' && folder[2] == L'\\';
  const bool sharePath = folder.rfind(L"\\\\", 0) == 0;
  if (!drivePath && !sharePath) return ErrorCode::BadFileName;
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Made with its parents, as far as they are missing.
    for (std::size_t cut = folder.find(L'\\', 3); cut != std::wstring::npos; cut = folder.find(L'\\', cut + 1)) {
      ::CreateDirectoryW(folder.substr(0, cut).c_str(), nullptr);
    }
    if (!::CreateDirectoryW(folder.c_str(), nullptr)) return lastError();
    return {};
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return ErrorCode::PathFileAccessError;
  }
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return ErrorCode::PathFileAccessError;
  bool empty = true;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") empty = false;
  } while (empty && ::FindNextFileW(search, &found));
  ::FindClose(search);
  return empty ? Status() : Status(ErrorCode::FileAlreadyExists);
}

Status writeNew(const std::wstring& path, const std::string& content) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastError();
  DWORD put = 0;
  const BOOL written = content.empty() || ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &put,
                                                      nullptr);
  const ErrorCode failure = written ? ErrorCode::InvalidArgument : lastError();
  ::CloseHandle(file);
  if (!written) return failure;
  return {};
}

}  // namespace

Status makeDemoDrive(const std::string& hostFolder) {
  std::wstring folder = wide(hostFolder);
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  if (Status checked = checkFolder(folder); !checked) return checked;
  const std::wstring base = (folder.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + folder.substr(2) : L"\\\\?\\" + folder);
  const std::vector<Item> items = demoItems();
  for (const Item& item : items) {
    const std::wstring path = base + L"\\" + wide(item.path);
    if (item.kind == Item::Folder) {
      if (!::CreateDirectoryW(path.c_str(), nullptr)) return lastError();
    } else if (Status written = writeNew(path, item.content); !written) {
      return written;
    }
  }
  // Attributes last: a read-only system folder still takes what goes in it.
  for (const Item& item : items) {
    if (item.attributes == 0) continue;
    const std::wstring path = base + L"\\" + wide(item.path);
    if (!::SetFileAttributesW(path.c_str(), item.attributes)) return lastError();
  }
  return {};
}

std::string makeFreshDemo(std::string& error) {
  error = "a fresh demo drive is mapped through a drive table, which Windows does not have; build one with "
          "'drivemend-cli demo FOLDER' on a stick instead";
  return {};
}

}  // namespace drivemend::demo
