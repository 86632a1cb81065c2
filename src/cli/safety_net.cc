/*
 * Sets up the platform a run works through and turns recorded changes into text or JSON. Both
 * output functions group the changes first and walk the same table from groupsOf, so they share
 * one order of groups.
 */
#include "safety_net.h"

#include <cstdio>

#include "output.h"

namespace drivemend::cli {

// The callback copies program and command, because it can be called as late as finish(), when the
// constructor's arguments may be gone.
RecordedRun::RecordedRun(Platform platform, const std::string& kind, const std::string& program,
                         const std::string& command)
    : m_session(platform,
                [program, command](const std::string& problem, ErrorCode code) {
                  fail(program, command, problem + " (" + errorText(code) + ")", exit_code::Failed);
                }) {
  m_session.startRun(kind);
}

// Members are built in the order they are declared: the overlay first, then the journaling layer
// over it, then the platform made from that layer.
PreviewRun::PreviewRun(Platform real)
    : m_overlay(real.fs, real.env.codePage()),
      m_journaling(m_overlay, *this, real.env.codePage()),
      m_platform{m_journaling, real.volumes, real.shell, real.env} {}

namespace {

// items points into the ChangeGroups given to groupsOf, so callers keep that object in a local for
// as long as they use the table.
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
    // An empty out marks the first group; this works because a group without items still writes
    // its key and "[]".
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
