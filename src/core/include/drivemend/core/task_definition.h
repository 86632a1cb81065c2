#pragma once
// What a scheduled task's XML says it starts, and when: enough for the host
// check, read from the text alone. The XML is outside input (a worm may
// write it): anything not understood is left out, never guessed.

#include <string>
#include <vector>

namespace drivemend {

struct TaskExec {
  std::string command;
  std::string arguments;
  std::string workingDir;
  bool operator==(const TaskExec&) const = default;
};

// The Exec actions, their texts unescaped (&amp; &lt; &#34; ...).
std::vector<TaskExec> taskExecActions(const std::string& xml);

// When it starts, in words: "at logon", "at start-up", "every 5 minutes",
// "on a schedule", joined by ", "; "" when it names no trigger.
std::string taskTriggers(const std::string& xml);

}  // namespace drivemend
