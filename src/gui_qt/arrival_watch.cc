#include "drivemend/gui_qt/arrival_watch.h"

#include <QMetaObject>
#include <QTimer>

namespace drivemend::gui_qt {

namespace {

// One insertion can change the mount table several times.
constexpr int kQuietMs = 300;

}  // namespace

ArrivalWatch::ArrivalWatch(ui::ArrivalOffer& offer, QObject& window, const std::string& mountInfoPath)
    : m_offer(offer), m_window(window), m_changes(DriveChanges::create(mountInfoPath, m_why)) {
  if (!m_changes) return;
  m_thread = std::thread([this] {
    for (;;) {
      if (m_changes->wait(-1) == DriveChanges::Wake::Interrupted) return;
      while (m_changes->wait(kQuietMs) == DriveChanges::Wake::Changed) {
      }
      if (m_changes->interrupted()) return;
      // The drive list and the window belong to the window's thread.
      QMetaObject::invokeMethod(&m_window, [this] { changed(); }, Qt::QueuedConnection);
    }
  });
}

ArrivalWatch::~ArrivalWatch() {
  if (!m_changes) return;
  m_changes->interrupt();
  m_thread.join();
}

void ArrivalWatch::changed() {
  m_offer.check();
  // A drive that came during a scan is asked about once the scan is over;
  // no event says when that is.
  if (m_offer.waiting() && !m_again) {
    m_again = true;
    QTimer::singleShot(1000, &m_window, [this] {
      m_again = false;
      changed();
    });
  }
}

}  // namespace drivemend::gui_qt
