// Shows the Win32 window on a small infected drive held in memory, for a
// person (or a screenshot) to look at, until it is closed: the main window,
// and with "--renamed" the renamed-folders window over it, with "--message"
// the scan's Kurdish completion message, or with "--wait" the please-wait
// notice a scan shows. It needs no platform
// backend, so the window can be looked at under Wine before the program
// itself runs there.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "drivemend/gui_win32/main_window.h"
#include "drivemend/gui_win32/win32_host.h"
#include "drivemend/ui/frm_main.h"
#include "memory_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::wstring what = count > 1 ? words[1] : L"";
  LocalFree(words);

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  drivemend::test::MemoryPlatform machine;
  machine.addDrive('C', drivemend::drive_type::Fixed, "SYSTEM");
  machine.addDrive('E');
  machine.addDrive('F', drivemend::drive_type::CdRom);
  machine.folder("E:\\Photos", drivemend::attr::Hidden | drivemend::attr::System);
  machine.folder("E:\\\u0648\u06CE\u0646\u06D5\u06A9\u0627\u0646");
  machine.folder("E:\\RECYCLER", drivemend::attr::Hidden);
  machine.file("E:\\Photos.lnk", "x");
  machine.file("E:\\autorun.inf", "[autorun]", drivemend::attr::Hidden);
  machine.file("E:\\notes.txt", std::string(1500, 'n'));
  machine.file("E:\\\u0646\u0627\u0645\u06D5.docx", std::string(24000, 'd'));
  drivemend::Platform services = machine.platform();

  drivemend::gui_win32::Win32Host host;
  drivemend::ui::frmMain form(services, host);
  form.Form_Load();
  // The infected stick, as a person picks it.
  (void)form.List2.setListIndex(1);
  drivemend::gui_win32::MainWindow window(form);
  host.setMainWindow(window.hwnd());
  window.show();

  if (what == L"--renamed") {
    drivemend::ui::Form3& renamed = form.form3();
    renamed.List1.addItem("E:\\\u0648\u06CE\u0646\u06D5\u06B5");
    renamed.List2.addItem("E:\\\u0648\u06CE\u0646\u06D5 1");
    form.showForm3();
  } else if (what == L"--wait") {
    form.Picture3.setVisible(true);
  } else if (what == L"--message") {
    host.messageBox("فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت", drivemend::ui::msgbox::OkOnly, "تهواو");
  }
  if (host.ended()) return 0;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window.view().tabKey(msg) || IsDialogMessageW(window.hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
