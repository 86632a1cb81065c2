#include "cli_host.h"

#include "drivemend/ui/form3.h"

namespace drivemend::cli {

int CliHost::messageBox(const std::string& /*prompt*/, int buttons, const std::string& title) {
  m_titles.push_back(title);
  return buttons == ui::msgbox::YesNo ? ui::msgbox::No : ui::msgbox::Ok;
}

void CliHost::showModal(ui::Form& form) {
  if (auto* renamed = dynamic_cast<ui::Form3*>(&form)) {
    m_renamedShown = true;
    m_renamedRows.clear();
    // The old-path column leads: the single-item fix lists old paths only.
    for (int i = 0; i < renamed->List1.listCount(); ++i)
      m_renamedRows.push_back({renamed->List1.items()[i], renamed->List2.item(i).valueOr("")});
  }
  form.unload();
}

}  // namespace drivemend::cli
