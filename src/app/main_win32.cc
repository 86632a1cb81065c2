// drivemend.exe: the window on Windows. Builds the platform of the machine
// it runs on, loads the main window, shows it and runs until the program
// ends. A Windows program has no console to write to: help, version and
// errors come in message boxes.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "drivemend/gui_win32/host_check_window.h"
#include "drivemend/gui_win32/arrival_watch.h"
#include "drivemend/gui_win32/main_window.h"
#include "drivemend/gui_win32/safety_menu.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/gui_win32/win32_host.h"
#include "drivemend/platform/host_platform.h"
#include "drivemend/ui/frm_main.h"
#include "journaled_window.h"

namespace {

using drivemend::gui_win32::utf8;
using drivemend::gui_win32::wide;

constexpr const char* kUsage =
    "Usage: drivemend [--home DIR] [--lang ckb|en|ar]\n"
    "\n"
    "  --home DIR   the program folder (virus list, scan report, settings)\n"
    "  --lang LANG  the window's language for this start: ckb (Kurdish),\n"
    "               en (English) or ar (Arabic); the one chosen in its menu\n"
    "               is kept for the next start\n"
    "  --help       show this text\n"
    "  --version    show the version\n";

// Once error is filled, the other fields hold only what came before the bad word, so the caller
// must look at error first.
struct Options {
  std::optional<std::string> home;
  std::optional<drivemend::ui::Language> language;
  bool help = false;
  bool version = false;
  std::string error;
};

// Starts at index 1, as args[0] is the program's own name, and stops at the first error. Help and
// version are only noted, so "--help --bogus" still ends in the error. A repeated option keeps its
// last value.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 1; i < args.size() && o.error.empty(); ++i) {
    const std::string& word = args[i];
    if (word == "--home") {
      // The next word is taken whatever it looks like: in "--home --help" the folder is "--help"
      // and no help is asked for.
      if (i + 1 >= args.size()) o.error = "--home needs a value";
      else o.home = args[++i];
    } else if (word.rfind("--home=", 0) == 0) {
      o.home = word.substr(7);
    } else if (word == "--lang" || word.rfind("--lang=", 0) == 0) {
      std::string code;
      // "--lang" alone is 6 characters, so anything longer is the "=" form: "--lang=en" gives "en"
      // from position 7, and "--lang=" gives an empty code rather than taking the next word.
      if (word.size() > 6) code = word.substr(7);
      else if (i + 1 < args.size()) code = args[++i];
      else o.error = "--lang needs a value";
      if (o.error.empty()) o.language = drivemend::ui::languageOfCode(code);
      // Testing error again keeps the missing-value message from being replaced by one about an
      // unknown, empty code.
      if (o.error.empty() && !o.language) o.error = "unknown language: " + code + " (ckb, en or ar)";
    } else if (word == "--help" || word == "-h" || word == "/?") {
      o.help = true;
    } else if (word == "--version") {
      o.version = true;
    } else {
      o.error = "unknown option: " + word;
    }
  }
  return o;
}

// GetCommandLineW includes the program's name, which parseOptions skips. The array of words
// belongs to the caller, so it is released with LocalFree once the words are copied as UTF-8.
std::vector<std::string> arguments() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(utf8(words[i]));
  LocalFree(words);
  return args;
}

// Hands code back so that wWinMain can report and leave in one return statement. The box has no
// owner: it is used before any window is made.
int tell(const std::string& text, UINT icon, int code) {
  MessageBoxW(nullptr, wide(text).c_str(), L"drivemend", MB_OK | icon);
  return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const Options options = parseOptions(arguments());
  if (!options.error.empty()) return tell(options.error + "\n\n" + kUsage, MB_ICONERROR, 2);
  if (options.help) return tell(kUsage, MB_ICONINFORMATION, 0);
  if (options.version) return tell("drivemend " DRIVEMEND_VERSION, MB_ICONINFORMATION, 0);

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  drivemend::PlatformOptions platformOptions;
  platformOptions.home = options.home;
  auto made = drivemend::HostPlatform::create(platformOptions);
  if (!made) return tell("drivemend: " + made.error, MB_ICONERROR, 2);
  drivemend::Platform services = made.platform->platform();

  drivemend::gui_win32::Win32Host host;
  // A journal that cannot be written stops nothing; there is no console to
  // say so on.
  drivemend::app::JournaledWindow journaled(services, host, nullptr);
  drivemend::ui::frmMain& form = journaled.form();
  if (options.language) form.setLanguage(*options.language);
  drivemend::gui_win32::HostCheckWindow hostCheck(form, services, journaled.session(), host);
  form.Form_Load();
  // Loading the form can already end the program; then no window is made and the message loop is
  // not entered.
  if (host.ended()) return 0;

  drivemend::gui_win32::MainWindow window(form);
  host.setMainWindow(window.hwnd());
  // Asks nothing unless the user turned it on in the menu.
  drivemend::ui::ArrivalOffer offer(form, host);
  drivemend::gui_win32::ArrivalWatch arrivals(offer);
  // The callback holds arrivals by reference, so arrivals must be declared first: locals are
  // destroyed in reverse order, and safetyMenu goes before it.
  drivemend::gui_win32::SafetyMenu safetyMenu(window, services, journaled.journal(), host, &offer,
                                              [&arrivals] { arrivals.follow(); });
  safetyMenu.setCheckPc([&hostCheck] { hostCheck.checkNow(); });
  window.show();
  if (host.ended()) return 0;

  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 on failure. Comparing with 0 ends the loop on both,
  // where a plain truth test would go on after a failure.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window.menuKey(msg)) continue;
    // Tab moves between the window's controls, in their order.
    if (window.view().tabKey(msg) || IsDialogMessageW(window.hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
