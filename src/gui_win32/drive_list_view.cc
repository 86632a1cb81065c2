#include "drivemend/gui_win32/drive_list_view.h"

#include "drivemend/gui_win32/text.h"

namespace drivemend::gui_win32 {

DriveListView::DriveListView(ui::DriveListBox& drives, const ViewContext& context, HWND parent)
    : WindowedView(drives, context), m_drives(drives) {
  createWindow(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, parent);
  refresh();
}

int DriveListView::count() const { return static_cast<int>(SendMessageW(hwnd(), CB_GETCOUNT, 0, 0)); }
int DriveListView::currentRow() const { return static_cast<int>(SendMessageW(hwnd(), CB_GETCURSEL, 0, 0)); }

void DriveListView::apply(ui::Change what) {
  applyWindow(what);
  if (what != ui::Change::Items && what != ui::Change::Index) return;
  if (what == ui::Change::Items || count() != m_drives.listCount()) {
    SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : m_drives.items()) {
      const std::wstring text = wide(entry);
      SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(m_drives.listIndex()), 0);
}

void DriveListView::command(int code) {
  if (code != CBN_SELCHANGE || applying()) return;
  const int row = currentRow();
  if (row >= 0 && row < m_drives.listCount()) (void)m_drives.setDrive(m_drives.items()[static_cast<std::size_t>(row)]);
  // A drive the model refused: the current one shows again.
  quietly([&] { apply(ui::Change::Index); });
}

}  // namespace drivemend::gui_win32
