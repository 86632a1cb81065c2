/*
 * Enters the private namespace before the first mount, then ties each mount to an object. The
 * empty reason string doubles as the success flag: it decides whether mounted() is true and
 * whether the destructor unmounts.
 */
#include "private_mounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace drivemend::test {

std::string enterPrivateMounts() {
  // The static runs the lambda once, so a failure is remembered as well and later calls return the
  // same reason without trying again.
  static const std::string why = [] {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of our own: ") + std::strerror(errno);
    // Without this the mounts made here would still travel to the
    // namespace we came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    return std::string();
  }();
  return why;
}

ScopedMount::ScopedMount(const std::string& source, const std::filesystem::path& target, const std::string& type,
                         unsigned long flags, const std::string& data)
    : m_target(target) {
  m_why = enterPrivateMounts();
  if (!m_why.empty()) return;
  if (::mount(source.c_str(), target.c_str(), type.empty() ? nullptr : type.c_str(), flags,
              data.empty() ? nullptr : data.c_str()) != 0) {
    m_why = "cannot mount " + (type.empty() ? source : type) + " at " + target.string() + ": " + std::strerror(errno);
  }
}

ScopedMount::~ScopedMount() {
  // MNT_DETACH takes the mount out of the tree even while something still uses it, where a plain
  // unmount would fail as busy.
  if (m_why.empty()) ::umount2(m_target.c_str(), MNT_DETACH);
}

ScopedMount bindMount(const std::filesystem::path& source, const std::filesystem::path& target) {
  return ScopedMount(source.string(), target, "", MS_BIND);
}

}  // namespace drivemend::test
