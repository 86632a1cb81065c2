#include "safety_net.h"

#include <cstdio>

#include "output.h"

namespace drivemend::cli {

RecordedRun::RecordedRun(Platform platform, const std::string& kind, char driveLetter, const std::string& program,
                         const std::string& command)
    : m_base(platform), m_program(program), m_command(command) {
  safety::RunHeader header;
  header.kind = kind;
  header.drive = std::string(1, driveLetter) + ":";
  header.identity = platform.volumes.volumeIdentity(header.drive).valueOr(VolumeIdentity{});
  if (Result<DiskSpace> space = platform.volumes.diskSpace(header.drive)) {
    header.total = static_cast<std::int64_t>(space->total);
  }
  Result<std::unique_ptr<safety::RunJournal>> journal =
      safety::RunJournal::begin(platform.fs, platform.env.programFolder(), header);
  if (!journal) {
    fail(m_program, m_command,
         "the journal could not be written (" + errorText(journal.code()) + "): this run cannot be undone",
         exit_code::Failed);
    return;
  }
  m_journal = std::move(journal.value());
  m_journaling = std::make_unique<safety::JournalingFileSystem>(platform.fs, *m_journal);
  m_journaled.emplace(Platform{*m_journaling, platform.volumes, platform.shell, platform.env});
}

void RecordedRun::finish() {
  if (!m_journal) return;
  if (Status s = m_journal->end(); !s) {
    fail(m_program, m_command,
         "the journal of run " + m_journal->header().id + " is incomplete (" + errorText(s.code()) + ")",
         exit_code::Failed);
  }
}

PreviewRun::PreviewRun(Platform real)
    : m_overlay(real.fs, real.env.codePage()),
      m_journaling(m_overlay, *this),
      m_platform{m_journaling, real.volumes, real.shell, real.env} {}

namespace {

struct Group {
  const char* label;
  const char* key;
  const std::vector<std::string>* items;
};

std::vector<Group> groupsOf(const safety::ChangeGroups& g) {
  return {{"unhide", "unhide", &g.unhide},
          {"delete", "delete", &g.remove},
          {"rename", "rename", &g.rename},
          {"remove tree", "removeTree", &g.removeTree},
          {"plant", "plant", &g.plant}};
}

}  // namespace

std::string changeLines(const std::vector<safety::Change>& changes) {
  const safety::ChangeGroups groups = safety::groupChanges(changes);
  std::string out;
  for (const Group& group : groupsOf(groups)) {
    for (const std::string& item : *group.items) out += std::string(group.label) + ": " + item + "\n";
  }
  return out;
}

std::string changeJsonFields(const std::vector<safety::Change>& changes) {
  const safety::ChangeGroups groups = safety::groupChanges(changes);
  std::string out;
  for (const Group& group : groupsOf(groups)) {
    if (!out.empty()) out += ",";
    out += "\"" + std::string(group.key) + "\":[";
    for (std::size_t i = 0; i < group.items->size(); ++i) {
      if (i > 0) out += ",";
      out += jsonString((*group.items)[i]);
    }
    out += "]";
  }
  return out;
}

}  // namespace drivemend::cli
