/*
 * Pulls the commands a scheduled task runs, and a short wording of what triggers it, out of the
 * task's XML. It searches the text for tags instead of building a tree: an element is located as a
 * range of offsets, and lookups for its children are confined to that range. Text taken from an
 * element has its entities decoded and its outer blanks trimmed. Missing elements give empty
 * results, not errors.
 */
#include "drivemend/core/task_definition.h"

#include <cstdint>

#include "drivemend/platform/utf8.h"

namespace drivemend {

namespace {

// The element's text between <name ...> and </name>, starting at from;
// npos when there is none before limit.
struct Element {
  // All three stay npos when nothing was found. An empty element has begin equal to end, so
  // callers test begin against npos to tell the two apart.
  std::size_t begin = std::string::npos;  // of its content
  std::size_t end = std::string::npos;    // of its content
  std::size_t after = std::string::npos;  // past its closing tag
};

Element findElement(const std::string& xml, const std::string& name, std::size_t from, std::size_t limit) {
  Element e;
  std::size_t at = from;
  while (true) {
    at = xml.find("<" + name, at);
    if (at == std::string::npos || at >= limit) return e;
    const char next = at + 1 + name.size() < xml.size() ? xml[at + 1 + name.size()] : '\0';
    // The name must end here, otherwise a search for "Exec" would stop at "<ExecutionTimeLimit>".
    // The slash lets "<Exec/>" through.
    if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '/') break;
    at += 1;
  }
  const std::size_t open = xml.find('>', at);
  if (open == std::string::npos || open >= limit) return e;
  if (xml[open - 1] == '/') {  // <Name/>
    e.begin = e.end = open + 1;
    e.after = open + 1;
    return e;
  }
  const std::size_t close = xml.find("</" + name + ">", open);
  if (close == std::string::npos || close > limit) return e;
  e.begin = open + 1;
  e.end = close;
  // The 3 stands for "</" and ">": "</Exec>" is 4 + 3 = 7 characters. Loops resume from here to
  // reach the next sibling.
  e.after = close + name.size() + 3;
  return e;
}

// Works in a single pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". An entity it does not know stays as written.
std::string unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const std::size_t semi = text.find(';', i);
    // The longest forms needed, such as "&#x10FFFF;", have the semicolon 9 places on. The limit
    // keeps a lone ampersand from pairing with a distant semicolon.
    if (semi == std::string::npos || semi - i > 10) {
      out += text[i++];
      continue;
    }
    const std::string entity = text.substr(i + 1, semi - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      std::uint32_t code = 0;
      bool valid = entity.size() > (hex ? 2u : 1u);
      for (std::size_t k = hex ? 2 : 1; k < entity.size() && valid; ++k) {
        const char c = entity[k];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // Testing the value before it is multiplied keeps it within 32 bits: at most 0x10FFFF * 16
        // + 15. The last digit can still push it over the limit, hence the second range test
        // below.
        if (digit < 0 || code > 0x10FFFF) valid = false;
        else code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
      }
      if (!valid || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out += text.substr(i, semi - i + 1);
      } else {
        appendUtf8(out, static_cast<char32_t>(code));
      }
    } else {
      out += text.substr(i, semi - i + 1);
    }
    i = semi + 1;
  }
  return out;
}

std::string textOf(const std::string& xml, const std::string& name, std::size_t from, std::size_t limit) {
  const Element e = findElement(xml, name, from, limit);
  if (e.begin == std::string::npos) return "";
  // Decoding comes before trimming, so blanks written as character references at either end are
  // removed too.
  std::string text = unescaped(xml.substr(e.begin, e.end - e.begin));
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// "PT5M" as "5 minutes", "PT1H" as "1 hours"... the ISO 8601 durations
// tasks repeat by.
std::string durationWords(const std::string& d) {
  if (d.rfind("PT", 0) != 0 || d.size() < 4) return "";
  // Drops "PT" and the unit letter: "PT15M" leaves "15". A mixed duration such as "PT1H30M" leaves
  // "1H30", which the digit test refuses, and the empty result tells the caller to leave it out.
  const std::string number = d.substr(2, d.size() - 3);
  for (const char c : number) {
    if (c < '0' || c > '9') return "";
  }
  switch (d.back()) {
    case 'M': return number + (number == "1" ? " minute" : " minutes");
    case 'H': return number + (number == "1" ? " hour" : " hours");
    case 'S': return number + " seconds";
    default: return "";
  }
}

}  // namespace

std::vector<TaskExec> taskExecActions(const std::string& xml) {
  std::vector<TaskExec> out;
  const Element actions = findElement(xml, "Actions", 0, xml.size());
  if (actions.begin == std::string::npos) return out;
  std::size_t at = actions.begin;
  while (true) {
    // Bounded by the end of the first Actions element, so an Exec tag elsewhere in the text is not
    // taken for an action.
    const Element exec = findElement(xml, "Exec", at, actions.end);
    if (exec.begin == std::string::npos) break;
    TaskExec e{textOf(xml, "Command", exec.begin, exec.end), textOf(xml, "Arguments", exec.begin, exec.end),
               textOf(xml, "WorkingDirectory", exec.begin, exec.end)};
    // An action without a command is dropped, even when it has arguments.
    if (!e.command.empty()) out.push_back(e);
    at = exec.after;
  }
  return out;
}

std::string taskTriggers(const std::string& xml) {
  const Element triggers = findElement(xml, "Triggers", 0, xml.size());
  if (triggers.begin == std::string::npos) return "";
  std::string out;
  const auto add = [&](const std::string& words) {
    // Skips wording that is already there: a time and a calendar trigger together give "on a
    // schedule" once.
    if (words.empty() || out.find(words) != std::string::npos) return;
    out += (out.empty() ? "" : ", ") + words;
  };
  const struct {
    const char* element;
    const char* words;
  } kinds[] = {{"LogonTrigger", "at logon"},         {"BootTrigger", "at start-up"},
               {"TimeTrigger", "on a schedule"},      {"CalendarTrigger", "on a schedule"},
               {"IdleTrigger", "when the PC is idle"}, {"SessionStateChangeTrigger", "when a session changes"},
               {"EventTrigger", "on an event"},       {"RegistrationTrigger", "when registered"}};
  // The wording follows the order of the table, not that of the XML, and tells whether a kind
  // occurs, not how often.
  for (const auto& k : kinds) {
    if (findElement(xml, k.element, triggers.begin, triggers.end).begin != std::string::npos) add(k.words);
  }
  std::size_t at = triggers.begin;
  while (true) {
    // Repetitions are gathered across all triggers and put last, as in "at logon, every 5
    // minutes", so the text does not show which trigger repeats.
    const Element repetition = findElement(xml, "Repetition", at, triggers.end);
    if (repetition.begin == std::string::npos) break;
    const std::string every = durationWords(textOf(xml, "Interval", repetition.begin, repetition.end));
    if (!every.empty()) add("every " + every);
    at = repetition.after;
  }
  return out;
}

}  // namespace drivemend
