#pragma once
// The drive list: the window keeps it hidden and reads it from code, but it
// is a control like the others and shows its drives if it is ever shown.

#include <QComboBox>

#include "drivemend/gui_qt/control_binding.h"
#include "drivemend/ui/file_list_box.h"

namespace drivemend::gui_qt {

class DriveListWidget : public QComboBox {
  Q_OBJECT

 public:
  DriveListWidget(ui::DriveListBox& drives, const ViewContext& context, QWidget* parent);

 private:
  void apply(ui::Change what);

  ui::DriveListBox& m_drives;
  ControlBinding m_binding;
};

}  // namespace drivemend::gui_qt
