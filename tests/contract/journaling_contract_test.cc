// The journal over the POSIX backend, wired as every program that repairs
// a drive wires it: each change written down (and each deleted file kept)
// before the drive sees it, and the drive's answers passed on unchanged.

#include <vector>

#include "drivemend/safety/journaled_session.h"
#include "file_system_contract.h"

namespace drivemend::test {
namespace {

class JournalingSubject final : public ContractSubject {
 public:
  explicit JournalingSubject(TestMachine& machine)
      : m_session(machine.platform(), [this](const std::string& problem, ErrorCode code) {
          m_problems.push_back(problem + " (" + std::to_string(errorNumber(code)) + ")");
        }) {
    m_session.startRun("scan");
  }
  FileSystem& fs() override { return m_session.platform().fs; }
  // A journal that cannot be written leaves the run without its undo.
  void verify() override {
    m_session.endRun();
    EXPECT_EQ(std::vector<std::string>{}, m_problems);
  }

 private:
  std::vector<std::string> m_problems;
  safety::JournaledSession m_session;
};

const ContractImplementation kJournaling{
    "Journaling", [](TestMachine& m) { return std::make_unique<JournalingSubject>(m); }, {}};

DRIVEMEND_FILE_SYSTEM_CONTRACT(Journaling, kJournaling);

}  // namespace
}  // namespace drivemend::test
