#pragma once
// What stands between a command and the drive: the journal and quarantine
// of a repair, or the layer of a preview that changes nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/journaled_session.h"
#include "drivemend/safety/journaling_file_system.h"
#include "drivemend/safety/overlay_file_system.h"
#include "drivemend/safety/run_journal.h"

namespace drivemend::cli {

// A repair's record: every change of the run is journaled and every deleted
// file kept, as the run goes. The journal begins with the run's first
// change, so a command refused before it changes anything leaves nothing
// behind. Without a program folder to keep them in, the repair still runs,
// and the error stream says it cannot be undone.
class RecordedRun {
 public:
  RecordedRun(Platform platform, const std::string& kind, const std::string& program, const std::string& command);
  // The platform the run must go through.
  Platform platform() { return m_session.platform(); }
  // Ends the journal; a failure to write it is told on the error stream.
  void finish() { m_session.endRun(); }
  const std::vector<safety::DeletedShortcut>& shortcuts() const { return m_session.deletedShortcuts(); }

 private:
  safety::JournaledSession m_session;
};

// A dry run: reads from the drive, changes into memory.
class PreviewRun final : public safety::ChangeSink {
 public:
  explicit PreviewRun(Platform real);
  Platform platform() { return m_platform; }
  void record(const safety::Change& change) override { m_changes.push_back(change); }
  const std::vector<safety::Change>& changes() const { return m_changes; }
  const std::vector<safety::DeletedShortcut>& shortcuts() const { return m_journaling.deletedShortcuts(); }

 private:
  safety::OverlayFileSystem m_overlay;
  safety::JournalingFileSystem m_journaling;
  Platform m_platform;
  std::vector<safety::Change> m_changes;
};

// "unhide: PATH: HS -> -" ... one line per change, grouped.
std::string changeLines(const std::vector<safety::Change>& changes);
// "unhide":[...],"delete":[...],... to go inside a JSON object.
std::string changeJsonFields(const std::vector<safety::Change>& changes);

}  // namespace drivemend::cli
