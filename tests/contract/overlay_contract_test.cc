// The preview's layer over the POSIX backend: it answers as the drive would
// after its changes, and the drive itself is never touched.

#include <map>
#include <string>

#include "drivemend/safety/overlay_file_system.h"
#include "file_system_contract.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

class OverlaySubject final : public ContractSubject {
 public:
  explicit OverlaySubject(TestMachine& machine)
      : m_machine(machine), m_layer(machine.fs(), machine.platform().env.codePage()) {}
  FileSystem& fs() override { return m_layer; }
  void arranged() override { m_before = everything(); }
  void verify() override { EXPECT_EQ(m_before, everything()) << "the preview changed a drive"; }

 private:
  std::map<std::string, std::string> everything() const {
    std::map<std::string, std::string> all;
    for (const char letter : {'E', 'F'}) {
      for (auto& [path, what] : treeSnapshot(m_machine.folder(letter))) all[std::string(1, letter) + ":" + path] = what;
    }
    for (auto& [path, what] : treeSnapshot(m_machine.home())) all["home:" + path] = what;
    return all;
  }

  TestMachine& m_machine;
  safety::OverlayFileSystem m_layer;
  std::map<std::string, std::string> m_before;
};

const ContractImplementation kOverlay{
    "Overlay", [](TestMachine& m) { return std::make_unique<OverlaySubject>(m); }, {}};

DRIVEMEND_FILE_SYSTEM_CONTRACT(Overlay, kOverlay);

}  // namespace
}  // namespace drivemend::test
