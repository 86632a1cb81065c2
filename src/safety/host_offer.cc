/*
 * Puts the host check to the user as a question and carries out the removal once it is accepted.
 * checkNow and afterScan store their check together with the choice about suspicious items;
 * removeAsked hands both to cleanHost without checking again. A question must therefore have been
 * asked first, and m_asked keeps track of that.
 */
#include "drivemend/safety/host_offer.h"

#include "drivemend/core/fill_text.h"
#include "drivemend/platform/path_text.h"
#include "drivemend/safety/host_clean.h"
#include "drivemend/safety/payload.h"
#include "drivemend/safety/quarantine_pack.h"

namespace drivemend::safety {

namespace {

constexpr std::size_t kShown = 10;

// Each item brings its own leading line break, so the text can follow a heading directly. With 13
// items, ten are shown and the closing line gets the number 3.
std::string lines(const std::vector<std::string>& items, const HostWords& words) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) text += "\n" + items[i];
  if (items.size() > kShown) text += "\n" + fillText(words.andMore, {std::to_string(items.size() - kShown)});
  return text;
}

// Classes other than the first two get the suspicious wording, so checkNow drops items that are
// not flagged before it asks for a name.
const std::string& className(HostClass c, const HostWords& words) {
  if (c == HostClass::ReinfectsSticks) return words.reinfects;
  if (c == HostClass::HidesFiles) return words.hidesFiles;
  return words.suspicious;
}

}  // namespace

HostQuestion HostOffer::checkNow() {
  m_check = checkHost(m_real, m_host, {}, m_words.reasons);
  // The question lists suspicious items with the others, so accepting it covers them as well.
  m_includeSuspicious = true;
  std::vector<std::string> found;
  for (const HostItem& item : m_check.items) {
    if (!m_check.flagged(item)) continue;
    found.push_back(className(item.finding.cls, m_words) + ": " + item.finding.entry.where + ": " + item.finding.why);
  }
  HostQuestion q;
  if (found.empty()) {
    q.text = fillText(m_words.nothingFound, {std::to_string(m_check.items.size())});
    return q;
  }
  q.ask = m_asked = true;
  q.text = m_words.found + lines(found, m_words) + "\n\n" + m_words.removeNow + " " + m_words.whatRemoving;
  return q;
}

HostQuestion HostOffer::afterScan(const std::vector<DeletedShortcut>& shortcuts) {
  HostQuestion q;
  // Cleared first, so that a scan which ends without a question leaves no earlier one open to be
  // accepted.
  m_asked = false;
  std::vector<KnownPayload> seen;
  for (const Payload& p : findPayloads(m_real.fs, shortcuts)) {
    Result<EntryInfo> info = m_real.fs.entryInfo(p.path);
    Result<std::string> hash = fileHash(m_real.fs, p.path);
    // Both size and hash are needed, since the check compares the size before it hashes a file.
    if (info && hash) seen.push_back({lastName(p.path), info->size, *hash, fillText(m_words.onTheStick, {p.path})});
  }
  if (seen.empty() || !m_host.supported()) return q;
  m_check = checkHost(m_real, m_host, seen, m_words.reasons);
  m_includeSuspicious = false;
  std::vector<std::string> found;
  for (const HostItem& item : m_check.items) {
    if (item.finding.cls == HostClass::ReinfectsSticks) found.push_back(item.finding.entry.where);
  }
  if (found.empty()) return q;
  q.ask = m_asked = true;
  q.text = m_words.afterScan + lines(found, m_words) + "\n\n" + m_words.removeFromPc + " " + m_words.whatRemoving;
  return q;
}

std::string HostOffer::removeAsked() {
  if (!m_asked) return m_words.nothingToRemove;
  // Cleared before the clean, so one question leads to one removal at most; a second call answers
  // that there is nothing to remove.
  m_asked = false;
  const HostCleanReport r = cleanHost(m_real, m_host, m_check, m_includeSuspicious);
  std::string text;
  if (r.done.empty()) {
    text = m_words.nothingRemoved;
  } else {
    text = m_words.done + lines(r.done, m_words) + "\n\n" + m_words.undoPutsBack;
  }
  if (!r.administrator.empty()) {
    text += "\n\n" + m_words.leftForAdmin + lines(r.administrator, m_words);
  }
  if (!r.failed.empty()) text += "\n\n" + m_words.notRemoved + lines(r.failed, m_words);
  return text;
}

}  // namespace drivemend::safety
