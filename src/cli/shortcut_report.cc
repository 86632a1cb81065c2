/*
 * Reports deleted shortcuts, payloads and container folders, each as text lines and as a JSON
 * field. The text functions pass paths and shortcut contents through oneLine, the JSON ones
 * through jsonString. The JSON functions return a bare "name":[...] without braces, for the caller
 * to place inside an object. An empty input gives an empty string as text, but an empty array as
 * JSON.
 */
#include "shortcut_report.h"

#include "output.h"

namespace drivemend::cli {

namespace {

// One line whatever the shortcut holds: the malware's arguments may carry
// line breaks to hide a command from a casual look.
std::string oneLine(const std::string& text) {
  const std::string quoted = quoteInput(text);
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

std::string shortcutLines(const std::vector<safety::DeletedShortcut>& shortcuts) {
  std::string out;
  for (const safety::DeletedShortcut& s : shortcuts) {
    out += "shortcut: " + oneLine(s.path);
    // The problem takes the place of the target and ends the line, so the fields below are used
    // only for a shortcut that could be read.
    if (!s.note.readable) {
      out += " unreadable (" + oneLine(s.note.problem) + ")\n";
      continue;
    }
    out += " -> " + oneLine(s.note.target);
    if (!s.note.arguments.empty()) out += " " + oneLine(s.note.arguments);
    out += "\n";
  }
  return out;
}

std::string shortcutJsonField(const std::vector<safety::DeletedShortcut>& shortcuts) {
  std::string out = "\"shortcuts\":[";
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    const safety::DeletedShortcut& s = shortcuts[i];
    if (i > 0) out += ",";
    out += "{\"path\":" + jsonString(s.path);
    // A reader can tell the two forms by their keys: an entry has either "unreadable" or the
    // target, arguments and working folder.
    if (s.note.readable) {
      out += ",\"target\":" + jsonString(s.note.target) + ",\"arguments\":" + jsonString(s.note.arguments) +
             ",\"workingDir\":" + jsonString(s.note.workingDir);
    } else {
      out += ",\"unreadable\":" + jsonString(s.note.problem);
    }
    out += "}";
  }
  return out + "]";
}

std::string payloadLines(const std::vector<safety::Payload>& payloads) {
  std::string out;
  for (const safety::Payload& p : payloads) {
    // removed is tested before failed, so it wins if both are set; with neither set the payload is
    // merely listed.
    if (p.removed) {
      out += "payload removed: " + oneLine(p.path) + "\n";
    } else if (p.failed) {
      out += "payload not removed: " + oneLine(p.path) + " (" + errorText(p.problem) + ")\n";
    } else {
      out += "payload: " + oneLine(p.path) + "\n";
    }
  }
  return out;
}

std::string payloadJsonField(const std::vector<safety::Payload>& payloads) {
  std::string out = "\"payloads\":[";
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    if (i > 0) out += ",";
    // "removed" is false both for a failed removal and for a payload with neither flag set; only
    // the text lines tell these apart.
    out += "{\"path\":" + jsonString(payloads[i].path) + ",\"shortcut\":" + jsonString(payloads[i].shortcut) +
           ",\"removed\":" + (payloads[i].removed ? "true" : "false") + "}";
  }
  return out + "]";
}

std::string containerLines(const std::vector<safety::ContainerFolder>& containers, bool restored) {
  std::string out;
  for (const safety::ContainerFolder& c : containers) {
    out += "container: " + oneLine(c.path) + " (" + std::to_string(c.files) + " files)\n";
    // Without a restore only the count is shown. With one, 3 files of which 2 moved give "(3
    // files)", "(2 moved)" and a line for each path in notMoved.
    if (!restored) continue;
    out += "container restored: " + oneLine(c.path) + " (" + std::to_string(c.moved) + " moved)\n";
    for (const std::string& left : c.notMoved) out += "container not moved: " + oneLine(left) + "\n";
    if (c.removed) out += "container removed: " + oneLine(c.path) + "\n";
  }
  return out;
}

std::string containerJsonField(const std::vector<safety::ContainerFolder>& containers) {
  std::string out = "\"containers\":[";
  for (std::size_t i = 0; i < containers.size(); ++i) {
    const safety::ContainerFolder& c = containers[i];
    if (i > 0) out += ",";
    // The counts and "removed" are written whether or not a restore ran, as this function is not
    // told.
    out += "{\"path\":" + jsonString(c.path) + ",\"files\":" + std::to_string(c.files) +
           ",\"moved\":" + std::to_string(c.moved) + ",\"removed\":" + (c.removed ? "true" : "false") + "}";
  }
  return out + "]";
}

}  // namespace drivemend::cli
