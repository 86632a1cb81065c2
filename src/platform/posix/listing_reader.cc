#include "listing_reader.h"

#include <fcntl.h>

#include <algorithm>

#include "quiet_thread.h"

namespace drivemend::posix {

namespace {

// As a folder is opened to be listed (openFolder): by its name in the
// folder given, never through a link, and only the very folder asked for.
std::optional<ListingReader::Read> readFolder(int parent, const std::string& name, dev_t dev, ino_t ino) {
  const UniqueFd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return std::nullopt;
  ListingReader::Read read;
  read.since = ListingReader::Clock::now();
  if (::fstat(folder.get(), &read.st) != 0 || read.st.st_dev != dev || read.st.st_ino != ino ||
      read.st.st_nlink == 0)
    return std::nullopt;
  read.entries = listEntries(folder.get());
  return read;
}

}  // namespace

ListingReader::~ListingReader() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_jobs.clear();
  }
  m_changed.notify_all();
  // A read under way ends with the driver's answer.
  if (m_thread.joinable()) m_thread.join();
}

std::deque<std::shared_ptr<ListingReader::Job>>::iterator ListingReader::find(dev_t dev, ino_t ino) {
  return std::find_if(m_jobs.begin(), m_jobs.end(),
                      [&](const std::shared_ptr<Job>& job) { return job->dev == dev && job->ino == ino; });
}

void ListingReader::ask(UniqueFd parent, std::string name, dev_t dev, ino_t ino) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopping || find(dev, ino) != m_jobs.end()) return;
  // No thread to be had: each folder is listed in its turn.
  if (!startOnce(m_thread, [this] { work(); })) return;
  // One being read goes on to its end on the thread, which alone still
  // holds it.
  while (m_jobs.size() >= kQueued) m_jobs.pop_front();
  auto job = std::make_shared<Job>();
  job->parent = std::move(parent);
  job->name = std::move(name);
  job->dev = dev;
  job->ino = ino;
  m_jobs.push_back(std::move(job));
  m_changed.notify_all();
}

std::optional<ListingReader::Read> ListingReader::take(dev_t dev, ino_t ino) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto at = find(dev, ino);
  if (at == m_jobs.end()) return std::nullopt;
  const std::shared_ptr<Job> job = *at;
  m_jobs.erase(at);
  // Not begun: the caller lists it now rather than wait behind another.
  if (!job->reading && !job->done) return std::nullopt;
  m_changed.wait(lock, [&] { return job->done; });
  if (job->read) job->read->changedByProgram = job->ownChange;
  return std::move(job->read);
}

void ListingReader::drop(dev_t dev, ino_t ino) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (const auto at = find(dev, ino); at != m_jobs.end()) m_jobs.erase(at);
}

void ListingReader::dropAll() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_jobs.clear();
}

void ListingReader::ownChange(dev_t dev, ino_t ino) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (const auto at = find(dev, ino); at != m_jobs.end()) (*at)->ownChange = true;
}

void ListingReader::work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    std::shared_ptr<Job> job;
    m_changed.wait(lock, [&] {
      if (m_stopping) return true;
      const auto next = std::find_if(m_jobs.begin(), m_jobs.end(),
                                     [](const std::shared_ptr<Job>& j) { return !j->reading && !j->done; });
      if (next != m_jobs.end()) job = *next;
      return job != nullptr;
    });
    if (m_stopping) return;
    job->reading = true;
    lock.unlock();
    std::optional<Read> read = readFolder(job->parent.get(), job->name, job->dev, job->ino);
    job->parent.reset();
    lock.lock();
    job->read = std::move(read);
    job->reading = false;
    job->done = true;
    m_changed.notify_all();
  }
}

}  // namespace drivemend::posix
