#pragma once
// What the shortcuts a run deleted said, as the command line prints it.

#include <string>
#include <vector>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/journaling_file_system.h"
#include "drivemend/safety/container.h"
#include "drivemend/safety/payload.h"

namespace drivemend::cli {

// A run without a journal still reads the shortcuts it deletes: the same
// decorator, with nothing kept and nothing written.
class UnrecordedRun final : public safety::ChangeSink {
 public:
  explicit UnrecordedRun(Platform platform)
      : m_journaling(platform.fs, *this, platform.env.codePage()),
        m_platform{m_journaling, platform.volumes, platform.shell, platform.env} {}
  Platform platform() { return m_platform; }
  void record(const safety::Change&) override {}
  bool recording() const override { return false; }
  const std::vector<safety::DeletedShortcut>& shortcuts() const { return m_journaling.deletedShortcuts(); }

 private:
  safety::JournalingFileSystem m_journaling;
  Platform m_platform;
};

// "shortcut: PATH -> TARGET ARGS" per shortcut read, "shortcut: PATH
// unreadable (WHY)" per one that was not.
std::string shortcutLines(const std::vector<safety::DeletedShortcut>& shortcuts);
// "shortcuts":[{"path":...,"target":...,"arguments":...,"workingDir":...}
// or {"path":...,"unreadable":WHY}], to go inside a JSON object.
std::string shortcutJsonField(const std::vector<safety::DeletedShortcut>& shortcuts);

// "payload: PATH" per payload left, "payload removed: PATH" per one taken
// off, "payload not removed: PATH (WHY)" per one that refused.
std::string payloadLines(const std::vector<safety::Payload>& payloads);
// "payloads":[{"path":...,"shortcut":...,"removed":B}], inside an object.
std::string payloadJsonField(const std::vector<safety::Payload>& payloads);

// "container: PATH (N files)" per container, then with --restore-container
// "container restored: PATH (N moved)", "container removed: PATH" and
// "container not moved: PATH" per entry that stayed.
std::string containerLines(const std::vector<safety::ContainerFolder>& containers, bool restored);
// "containers":[{"path":...,"files":N,"moved":N,"removed":B}], inside an object.
std::string containerJsonField(const std::vector<safety::ContainerFolder>& containers);

}  // namespace drivemend::cli
