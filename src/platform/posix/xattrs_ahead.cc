/*
 * Runs one worker thread that reads attribute values ahead of the callers and hands them over
 * through a shared job. start() publishes a job, work() fills its answers in listing order, and
 * take() hands an answer out and moves the window on. One mutex guards the job's changing state,
 * and one condition variable wakes both sides. The mutex is let go during the read itself, so
 * callers are not held up by the driver.
 */
#include "xattrs_ahead.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "quiet_thread.h"

namespace drivemend::posix {

XattrsAhead::~XattrsAhead() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ending = true;
    m_job.reset();
  }
  m_changed.notify_all();
  // A read under way ends with the driver's answer.
  if (m_thread.joinable()) m_thread.join();
}

void XattrsAhead::start(std::shared_ptr<UniqueFd> folder, const char* key, std::size_t size,
                        std::vector<std::string> names, Getter get) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  // A worker in mid-read holds its own reference to the old job, so that read finishes into the
  // old job and its answer is dropped with it.
  if (m_job) m_job->stopped = true;
  m_job.reset();
  if (m_ending || !folder || !folder->valid() || names.empty()) return;
  auto job = std::make_shared<Job>();
  job->own = UniqueFd(::fcntl(folder->get(), F_DUPFD_CLOEXEC, 0));
  if (!job->own.valid()) return;
  // No thread to be had: each value is read when it is asked for.
  if (!startOnce(m_thread, [this] { work(); })) return;
  job->folder = std::move(folder);
  job->key = key;
  job->size = size;
  job->get = get;
  job->names = std::move(names);
  // emplace keeps the first index of a repeated name: for "a", "b", "a" the lookup gives 0, and
  // the answer at 2 is never taken.
  for (std::size_t i = 0; i < job->names.size(); ++i) job->at.emplace(job->names[i], i);
  job->answers.resize(job->names.size());
  job->spent.assign(job->names.size(), false);
  m_job = std::move(job);
  m_changed.notify_all();
}

void XattrsAhead::stop() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_job) m_job->stopped = true;
    m_job.reset();
  }
  m_changed.notify_all();
}

void XattrsAhead::forget(const std::string& name) {
  if (name.empty()) {
    stop();
    return;
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_job) return;
  if (const auto found = m_job->at.find(name); found != m_job->at.end()) m_job->spent[found->second] = true;
}

std::optional<XattrsAhead::Answer> XattrsAhead::take(int dirFd, const std::string& name, const char* key,
                                                     std::size_t size) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The wait below releases the mutex, and start() or stop() may replace m_job meanwhile; this
  // copy keeps the job alive.
  const std::shared_ptr<Job> job = m_job;
  if (!job || job->folder->get() != dirFd || std::strcmp(job->key, key) != 0 || job->size != size)
    return std::nullopt;
  const auto found = job->at.find(name);
  if (found == job->at.end()) return std::nullopt;
  const std::size_t index = found->second;
  if (job->spent[index]) return std::nullopt;
  // Marked before the wait, so the worker skips a name it has not begun and the caller reads it
  // itself.
  job->spent[index] = true;
  // Taking index 5 makes reach 6, which lets the worker read up to index 69.
  job->reach = std::max(job->reach, index + 1);
  m_changed.notify_all();
  // Being read: its answer comes before any the caller would get itself.
  m_changed.wait(lock, [&] { return job->answers[index] || !job->reading || job->next != index; });
  if (!job->answers[index]) return std::nullopt;
  std::optional<Answer> answer = std::move(job->answers[index]);
  job->answers[index].reset();
  return answer;
}

void XattrsAhead::work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [&] {
      if (m_ending) return true;
      if (!m_job || m_job->stopped) return false;
      Job& job = *m_job;
      while (job.next < job.names.size() && job.spent[job.next]) ++job.next;
      return job.next < job.names.size() && job.next < job.reach + kLead;
    });
    if (m_ending) return;
    const std::shared_ptr<Job> job = m_job;
    const std::size_t index = job->next;
    // next stays at index until the answer is stored: take() knows by reading and next together
    // that this name is under way.
    job->reading = true;
    lock.unlock();
    Answer answer;
    answer.bytes.resize(job->size);
    answer.size = job->get(job->own.get(), job->names[index], job->key, answer.bytes.data(), job->size);
    // Saved at once, before another call can overwrite errno.
    answer.error = answer.size < 0 ? errno : 0;
    answer.bytes.resize(answer.size > 0 ? static_cast<std::size_t>(answer.size) : 0);
    lock.lock();
    job->answers[index] = std::move(answer);
    job->reading = false;
    job->next = index + 1;
    m_changed.notify_all();
  }
}

}  // namespace drivemend::posix
