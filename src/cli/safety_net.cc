#include "safety_net.h"

#include <cstdio>

#include "output.h"

namespace drivemend::cli {

RecordedRun::RecordedRun(Platform platform, const std::string& kind, char driveLetter, const std::string& program,
                         const std::string& command)
    : m_base(platform),
      m_journaling(platform.fs, *this),
      m_journaled{m_journaling, platform.volumes, platform.shell, platform.env},
      m_kind(kind),
      m_letter(driveLetter),
      m_program(program),
      m_command(command) {}

safety::RunJournal* RecordedRun::journal() {
  if (m_tried) return m_journal.get();
  m_tried = true;
  safety::RunHeader header;
  header.kind = m_kind;
  header.drive = std::string(1, m_letter) + ":";
  header.identity = m_base.volumes.volumeIdentity(header.drive).valueOr(VolumeIdentity{});
  if (Result<DiskSpace> space = m_base.volumes.diskSpace(header.drive)) {
    header.total = static_cast<std::int64_t>(space->total);
  }
  Result<std::unique_ptr<safety::RunJournal>> begun =
      safety::RunJournal::begin(m_base.fs, m_base.env.programFolder(), header);
  if (!begun) {
    fail(m_program, m_command,
         "the journal could not be written (" + errorText(begun.code()) + "): this run cannot be undone",
         exit_code::Failed);
    return nullptr;
  }
  m_journal = std::move(begun.value());
  return m_journal.get();
}

void RecordedRun::keep(FileSystem& fs, safety::Change& change) {
  if (safety::RunJournal* j = journal()) j->keep(fs, change);
}

void RecordedRun::record(const safety::Change& change) {
  if (safety::RunJournal* j = journal()) j->record(change);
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
