#pragma once
// Mounts for tests: made in a mount namespace of the test process's own,
// so that nothing a test mounts is seen outside it, and nothing is left
// mounted when the process ends however it ends.

#include <filesystem>
#include <string>

namespace drivemend::test {

// Moves the process into its own mount namespace (once). "" when done,
// else why not, for the test to say when it skips.
std::string enterPrivateMounts();

// A mount that is undone when the object goes. Declare it after the
// temporary folder it lies in, so that it goes first: a folder still
// mounted would be emptied with the temporary one.
class ScopedMount {
 public:
  // "" in why() when mounted; mount(2)'s arguments.
  ScopedMount(const std::string& source, const std::filesystem::path& target, const std::string& type,
              unsigned long flags = 0, const std::string& data = "");
  ~ScopedMount();
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;

  bool mounted() const { return m_why.empty(); }
  const std::string& why() const { return m_why; }

 private:
  std::filesystem::path m_target;
  std::string m_why;
};

// A bind mount of source (a folder or a file) at target.
ScopedMount bindMount(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace drivemend::test
