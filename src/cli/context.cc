/*
 * Builds the platform on the first request and returns that same object afterwards; a failed build
 * is reported and stores nothing, so a later call tries again.
 */
#include "commands.h"
#include "output.h"

namespace drivemend::cli {

HostPlatform* Context::platform() {
  if (m_platform) return m_platform.get();
  PlatformOptions options;
  options.driveTable = m_inv.drives;
  options.home = m_inv.home;
  HostPlatformOrError made = HostPlatform::create(options);
  if (!made) {
    fail(made.error, exit_code::Usage);
    return nullptr;
  }
  m_platform = std::move(made.platform);
  return m_platform.get();
}

int Context::fail(const std::string& message, int code) const {
  return cli::fail(m_inv.program, m_inv.command, message, code);
}

}  // namespace drivemend::cli
