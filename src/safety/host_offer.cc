#include "drivemend/safety/host_offer.h"

#include "drivemend/safety/host_clean.h"
#include "drivemend/safety/payload.h"
#include "drivemend/safety/quarantine_pack.h"

namespace drivemend::safety {

namespace {

constexpr std::size_t kShown = 10;

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kWhatRemoving =
    "The programs running them are ended, the entries removed and their files kept in the quarantine; "
    "Explorer shows hidden files again. Undo puts it all back.";

std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) text += "\n" + items[i];
  if (items.size() > kShown) text += "\n... and " + std::to_string(items.size() - kShown) + " more";
  return text;
}

}  // namespace

HostQuestion HostOffer::checkNow() {
  m_check = checkHost(m_real, m_host);
  m_includeSuspicious = true;
  std::vector<std::string> found;
  for (const HostItem& item : m_check.items) {
    if (!m_check.flagged(item)) continue;
    found.push_back(std::string(hostClassName(item.finding.cls)) + ": " + item.finding.entry.where + ": " +
                    item.finding.why);
  }
  HostQuestion q;
  if (found.empty()) {
    q.text = "Nothing on this PC re-infects sticks or looks like a worm's (" +
             std::to_string(m_check.items.size()) + " entries that start by themselves looked at).";
    return q;
  }
  q.ask = m_asked = true;
  q.text = "Found on this PC:" + lines(found) + "\n\nRemove them now? " + kWhatRemoving;
  return q;
}

HostQuestion HostOffer::afterScan(const std::vector<DeletedShortcut>& shortcuts) {
  HostQuestion q;
  m_asked = false;
  std::vector<KnownPayload> seen;
  for (const Payload& p : findPayloads(m_real.fs, shortcuts)) {
    Result<EntryInfo> info = m_real.fs.entryInfo(p.path);
    Result<std::string> hash = fileHash(m_real.fs, p.path);
    if (info && hash) seen.push_back({nameOf(p.path), info->size, *hash, p.path + " (on the stick just scanned)"});
  }
  if (seen.empty() || !m_host.supported()) return q;
  m_check = checkHost(m_real, m_host, seen);
  m_includeSuspicious = false;
  std::vector<std::string> found;
  for (const HostItem& item : m_check.items) {
    if (item.finding.cls == HostClass::ReinfectsSticks) found.push_back(item.finding.entry.where);
  }
  if (found.empty()) return q;
  q.ask = m_asked = true;
  q.text = "The stick is clean, but this PC will infect it again: these run the same file as the stick's payload:" +
           lines(found) + "\n\nRemove them from this PC now? " + kWhatRemoving;
  return q;
}

std::string HostOffer::removeAsked() {
  if (!m_asked) return "Nothing to remove.";
  m_asked = false;
  const HostCleanReport r = cleanHost(m_real, m_host, m_check, m_includeSuspicious);
  std::string text;
  if (r.done.empty()) {
    text = "Nothing was removed.";
  } else {
    text = "Done on this PC:" + lines(r.done) + "\n\nUndo puts it all back.";
  }
  if (!r.administrator.empty()) {
    text += "\n\nLeft as they are, since only an administrator may change them (start drivemend as administrator):" +
            lines(r.administrator);
  }
  if (!r.failed.empty()) text += "\n\nNot removed:" + lines(r.failed);
  return text;
}

}  // namespace drivemend::safety
