#include "win32_tasks.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <taskschd.h>

#include <cstring>
#include <functional>

#include "wide_text.h"
#include "win32_error.h"

namespace drivemend::win32 {

namespace {

// COM for as long as it is needed, on a thread that may have it already
// in another model (the window's).
class ComScope {
 public:
  ComScope() : m_hr(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(m_hr)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool usable() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

 private:
  HRESULT m_hr;
};

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (m_p) m_p->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** put() { return &m_p; }
  T* operator->() const { return m_p; }
  T* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : m_b(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  ~Bstr() { ::SysFreeString(m_b); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return m_b; }
  BSTR* put() { return &m_b; }
  std::string text() const { return m_b ? utf8(std::wstring_view(m_b, ::SysStringLen(m_b))) : ""; }

 private:
  BSTR m_b = nullptr;
};

ErrorCode comError(HRESULT hr) {
  if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) {
    return ErrorCode::FileNotFound;
  }
  if (hr == E_ACCESSDENIED) return ErrorCode::PermissionDenied;
  if (hr == HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)) return ErrorCode::FileAlreadyExists;
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return errorFromWin32(HRESULT_CODE(hr));
  return ErrorCode::PathFileAccessError;
}

HRESULT connect(ComPtr<ITaskService>& service) {
  HRESULT hr = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                  reinterpret_cast<void**>(service.put()));
  if (FAILED(hr)) return hr;
  VARIANT none;
  ::VariantInit(&none);
  return service->Connect(none, none, none, none);
}

// "\A\B" into the folder "\A" and the name "B".
void splitTaskPath(const std::string& path, std::wstring& folder, std::wstring& name) {
  const std::wstring w = wide(path);
  const std::size_t cut = w.rfind(L'\\');
  folder = cut == std::wstring::npos || cut == 0 ? L"\\" : w.substr(0, cut);
  name = cut == std::wstring::npos ? w : w.substr(cut + 1);
}

void walk(ITaskFolder* folder, std::vector<HostTask>& out, int depth) {
  if (depth > 16) return;
  ComPtr<IRegisteredTaskCollection> tasks;
  if (SUCCEEDED(folder->GetTasks(TASK_ENUM_HIDDEN, tasks.put())) && tasks) {
    LONG count = 0;
    tasks->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
      VARIANT index;
      ::VariantInit(&index);
      index.vt = VT_I4;
      index.lVal = i;
      ComPtr<IRegisteredTask> task;
      if (FAILED(tasks->get_Item(index, task.put())) || !task) continue;
      Bstr path;
      Bstr xml;
      task->get_Path(path.put());
      task->get_Xml(xml.put());
      out.push_back({path.text(), xml.text()});
    }
  }
  ComPtr<ITaskFolderCollection> folders;
  if (FAILED(folder->GetFolders(0, folders.put())) || !folders) return;
  LONG count = 0;
  folders->get_Count(&count);
  for (LONG i = 1; i <= count; ++i) {
    VARIANT index;
    ::VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<ITaskFolder> sub;
    if (SUCCEEDED(folders->get_Item(index, sub.put())) && sub) walk(sub.get(), out, depth + 1);
  }
}

// A task file's text in UTF-8: Windows writes UTF-16 with its mark, Wine
// UTF-8 with its own.
std::string taskFileText(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
    return utf8(text);
  }
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  return bytes;
}

// The files below %WINDIR%\System32\Tasks, never through a link, each as
// the task of its path.
void taskFiles(const std::wstring& folder, const std::string& taskFolder, std::vector<HostTask>& out, int depth) {
  if (depth > 16) return;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const std::wstring path = folder + L"\\" + name;
    const std::string taskPath = taskFolder + "\\" + utf8(name);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      taskFiles(path, taskPath, out, depth + 1);
      continue;
    }
    if (found.nFileSizeHigh != 0 || found.nFileSizeLow > (1u << 20)) continue;
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) continue;
    std::string bytes(found.nFileSizeLow, '\0');
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) continue;
    bytes.resize(got);
    out.push_back({taskPath, taskFileText(bytes)});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

std::wstring tasksFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"";
  return std::wstring(L"\\\\?\\") + windows + L"\\System32\\Tasks";
}

// The logon a task registered anew takes, as its XML names it: the
// system's account, a service's, or the user's own session.
TASK_LOGON_TYPE logonOf(const std::string& xml, std::wstring& user) {
  if (xml.find("<UserId>S-1-5-18</UserId>") != std::string::npos ||
      xml.find("<UserId>SYSTEM</UserId>") != std::string::npos) {
    user = L"SYSTEM";
    return TASK_LOGON_SERVICE_ACCOUNT;
  }
  if (xml.find("<LogonType>S4U</LogonType>") != std::string::npos) return TASK_LOGON_S4U;
  return TASK_LOGON_INTERACTIVE_TOKEN;
}

Status withFolder(const std::string& path, const std::function<HRESULT(ITaskFolder*, BSTR)>& act) {
  ComScope com;
  if (!com.usable()) return ErrorCode::PathFileAccessError;
  ComPtr<ITaskService> service;
  if (HRESULT hr = connect(service); FAILED(hr)) return comError(hr);
  std::wstring folderPath;
  std::wstring name;
  splitTaskPath(path, folderPath, name);
  ComPtr<ITaskFolder> folder;
  const Bstr folderName(folderPath);
  if (HRESULT hr = service->GetFolder(folderName.get(), folder.put()); FAILED(hr)) return comError(hr);
  const Bstr taskName(name);
  if (HRESULT hr = act(folder.get(), taskName.get()); FAILED(hr)) return comError(hr);
  return Status::ok();
}

}  // namespace

std::vector<HostTask> scheduledTasks(std::vector<std::string>& problems) {
  std::vector<HostTask> out;
  bool listed = false;
  {
    ComScope com;
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> root;
    const Bstr rootName(L"\\");
    if (com.usable() && SUCCEEDED(connect(service)) && SUCCEEDED(service->GetFolder(rootName.get(), root.put()))) {
      walk(root.get(), out, 0);
      listed = true;
    }
  }
  // The service lists none (Wine's lists none at all) or is not there:
  // the task files it keeps are read instead, as far as this account may.
  if (!out.empty()) return out;
  const std::wstring folder = tasksFolder();
  if (!folder.empty()) taskFiles(folder, "", out, 0);
  if (!listed && out.empty()) problems.push_back("the scheduled tasks could not be read (no Task Scheduler)");
  return out;
}

Result<std::string> taskDefinition(const std::string& path) {
  std::string xml;
  const Status s = withFolder(path, [&](ITaskFolder* folder, BSTR name) {
    ComPtr<IRegisteredTask> task;
    HRESULT hr = folder->GetTask(name, task.put());
    if (FAILED(hr)) return hr;
    Bstr text;
    hr = task->get_Xml(text.put());
    xml = text.text();
    return hr;
  });
  if (!s) return s.code();
  return xml;
}

Status deleteTask(const std::string& path) {
  return withFolder(path, [](ITaskFolder* folder, BSTR name) { return folder->DeleteTask(name, 0); });
}

Status registerTask(const std::string& path, const std::string& definition) {
  return withFolder(path, [&](ITaskFolder* folder, BSTR name) {
    std::wstring user;
    const TASK_LOGON_TYPE logon = logonOf(definition, user);
    const Bstr xml(wide(definition));
    VARIANT none;
    ::VariantInit(&none);
    VARIANT account;
    ::VariantInit(&account);
    Bstr userName(user);
    if (!user.empty()) {
      account.vt = VT_BSTR;
      account.bstrVal = userName.get();
    }
    ComPtr<IRegisteredTask> task;
    // TASK_CREATE: never over a task that took the path meanwhile.
    return folder->RegisterTask(name, xml.get(), TASK_CREATE, account, none, logon, none, task.put());
  });
}

}  // namespace drivemend::win32
