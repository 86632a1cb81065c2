#pragma once
// The drive list (a drop-down list): the window keeps it hidden and reads
// it from code, but it is a control like the others and shows its drives
// if it is ever shown. Picking a drive asks the model, which refuses one
// that is not ready.

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/ui/file_list_box.h"

namespace drivemend::gui_win32 {

class DriveListView : public WindowedView {
 public:
  DriveListView(ui::DriveListBox& drives, const ViewContext& context, HWND parent);
  int count() const;
  int currentRow() const;
  void command(int code) override;

 private:
  void apply(ui::Change what) override;
  ui::DriveListBox& m_drives;
};

}  // namespace drivemend::gui_win32
