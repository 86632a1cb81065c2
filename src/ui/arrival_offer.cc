#include "drivemend/ui/arrival_offer.h"

#include <algorithm>

#include "drivemend/core/drive_row.h"
#include "drivemend/core/fill_text.h"
#include "drivemend/core/settings.h"
#include "drivemend/platform/ascii_case.h"
#include "drivemend/ui/texts.h"

namespace drivemend::ui {

namespace {

bool same(const SeenDrive& a, const SeenDrive& b) { return a.letter == b.letter && a.identity == b.identity; }


}  // namespace

ArrivalOffer::ArrivalOffer(frmMain& form, Host& host)
    : m_form(form), m_host(host), m_arrivals(form.platform().volumes, form.platform().fs) {
  m_on = readSetting(form.platform().fs, form.platform().env, kOfferArrivalsKey).value_or("") == "1";
  // Off, no drive is asked who it is: not at the start, not at a change
  // (turning it on takes the drives in then).
  if (m_on) m_arrivals.start();
}

Status ArrivalOffer::setOn(bool on) {
  m_on = on;
  m_waiting.clear();
  // Drives already in when the offer is turned on are not offered.
  m_arrivals.start();
  return storeSetting(m_form.platform().fs, m_form.platform().env, kOfferArrivalsKey, on ? "1" : "0");
}

std::string ArrivalOffer::question(const SeenDrive& drive, char decimalSeparator, Language language) {
  std::string name = std::string(1, drive.letter) + ":";
  if (!drive.label.empty()) name += " [" + drive.label + "]";
  return fillText(text(Text::OfferQuestion, language), {name, DriveSizeText(drive.size, decimalSeparator)});
}

bool ArrivalOffer::present(const SeenDrive& drive) const {
  const std::vector<SeenDrive>& known = m_arrivals.known();
  return std::any_of(known.begin(), known.end(), [&](const SeenDrive& d) { return same(d, drive); });
}

void ArrivalOffer::check() {
  if (!m_on) return;
  for (const DriveEvent& event : m_arrivals.look()) {
    if (event.kind == DriveEvent::Kind::Left) {
      std::erase_if(m_waiting, [&](const SeenDrive& d) { return same(d, event.drive); });
    } else {
      m_waiting.push_back(event.drive);
    }
  }
  // One at a time: a Yes starts a scan, and the others wait for its end.
  while (!m_asking && !m_waiting.empty() && !m_form.isScanning()) {
    const SeenDrive drive = m_waiting.front();
    m_waiting.erase(m_waiting.begin());
    if (!present(drive)) continue;
    m_asking = true;
    ask(drive);
    m_asking = false;
  }
}

void ArrivalOffer::ask(const SeenDrive& drive) {
  const char separator = m_form.platform().env.decimalSeparator();
  if (m_host.messageBox(question(drive, separator, m_form.language()), msgbox::YesNo, "drivemend") != msgbox::Yes)
    return;
  // The drive panel learns of the drive as its own poll would.
  m_form.Timer2_Timer();
  if (m_form.isScanning()) return;
  int row = -1;
  for (int i = 0; i < m_form.Drive1.listCount(); ++i) {
    const std::string& item = m_form.Drive1.items()[i];
    if (!item.empty() && asciiLower(item[0]) == asciiLower(drive.letter)) row = i;
  }
  if (row < 0 || row >= m_form.List2.listCount()) return;
  // Through -1, so the row's click runs even when it is selected already.
  (void)m_form.List2.setListIndex(-1);
  (void)m_form.List2.setListIndex(row);
  const std::string current = m_form.Drive1.drive();
  if (current.empty() || asciiLower(current[0]) != asciiLower(drive.letter)) return;
  m_form.Command1.click();
}

}  // namespace drivemend::ui
