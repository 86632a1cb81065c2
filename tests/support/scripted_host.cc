/*
 * Records each message box or modal window before running its hook, so a hook already finds it in
 * the lists.
 */
#include "scripted_host.h"

namespace drivemend::test {

int ScriptedHost::messageBox(const std::string& prompt, int buttons, const std::string& title) {
  messages.push_back({prompt, buttons, title});
  if (onMessage) onMessage(messages.back());
  // Other boxes take nothing from the queue, so answers need entries for Yes/No boxes alone.
  if (buttons != ui::msgbox::YesNo) return ui::msgbox::Ok;
  if (answers.empty()) return ui::msgbox::No;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedHost::showModal(ui::Form& form) {
  modalWindows.push_back(form.name());
  if (auto it = modalScripts.find(form.name()); it != modalScripts.end()) it->second(form);
  form.unload();
}

}  // namespace drivemend::test
