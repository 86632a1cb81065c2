// No Windows PC here to look at: the host check is the Windows build's.

#include "drivemend/platform/host_autostarts.h"

namespace drivemend {

namespace {

// Stands in for the host's autostart access where there is none: it reports itself unsupported,
// collects nothing and refuses every read, change and deletion with the same error, holding no
// state.
class NoAutostarts final : public HostAutostarts {
 public:
  bool supported() const override { return false; }
  // Empty records carry no error, so only supported() tells a host that cannot be looked at from
  // one where nothing was found.
  HostRecords collect() override { return {}; }
  // An error rather than a successful result with an empty optional, so the two stay distinct for
  // the caller.
  Result<std::optional<RegistryData>> readValue(const RegistryKey&, const std::string&) override {
    return ErrorCode::InvalidArgument;
  }
  Status writeValue(const RegistryKey&, const std::string&, const RegistryData&) override {
    return ErrorCode::InvalidArgument;
  }
  Status deleteValue(const RegistryKey&, const std::string&) override { return ErrorCode::InvalidArgument; }
  Status mayChange(const RegistryKey&) override { return ErrorCode::InvalidArgument; }
  Status mayDelete(const std::string&) override { return ErrorCode::InvalidArgument; }
  Result<std::string> taskDefinition(const std::string&) override { return ErrorCode::InvalidArgument; }
  Status deleteTask(const std::string&) override { return ErrorCode::InvalidArgument; }
  Status registerTask(const std::string&, const std::string&) override { return ErrorCode::InvalidArgument; }
  Status endProcess(const HostProcess&) override { return ErrorCode::InvalidArgument; }
};

}  // namespace

// Never null, even here: callers get an object that refuses, and they own it.
std::unique_ptr<HostAutostarts> HostAutostarts::create() { return std::make_unique<NoAutostarts>(); }

}  // namespace drivemend
