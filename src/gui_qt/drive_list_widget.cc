#include "drivemend/gui_qt/drive_list_widget.h"

#include "drivemend/gui_qt/look.h"

namespace drivemend::gui_qt {

DriveListWidget::DriveListWidget(ui::DriveListBox& drives, const ViewContext& context, QWidget* parent)
    : QComboBox(parent), m_drives(drives), m_binding(drives, *this, context, [this](ui::Change what) { apply(what); }) {
  connect(this, &QComboBox::activated, this, [this](int row) {
    if (row >= 0 && row < m_drives.listCount()) (void)m_drives.setDrive(m_drives.items()[row]);
    apply(ui::Change::Index);
  });
  m_binding.refresh();
}

void DriveListWidget::apply(ui::Change what) {
  const QSignalBlocker quiet(this);
  if (what == ui::Change::Items || what == ui::Change::Index) {
    if (what == ui::Change::Items || count() != m_drives.listCount()) {
      clear();
      for (const std::string& entry : m_drives.items()) addItem(qt(entry));
    }
    setCurrentIndex(m_drives.listIndex());
  }
}

}  // namespace drivemend::gui_qt
