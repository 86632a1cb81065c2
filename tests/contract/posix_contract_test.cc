// The POSIX backend itself, as the platform's factory makes it: drive
// letters over temporary folders.

#include "file_system_contract.h"

namespace drivemend::test {
namespace {

class PosixSubject final : public ContractSubject {
 public:
  explicit PosixSubject(TestMachine& machine) : m_machine(machine) {}
  FileSystem& fs() override { return m_machine.fs(); }

 private:
  TestMachine& m_machine;
};

const ContractImplementation kPosix{
    "Posix", [](TestMachine& m) { return std::make_unique<PosixSubject>(m); }, {}};

DRIVEMEND_FILE_SYSTEM_CONTRACT(Posix, kPosix);

}  // namespace
}  // namespace drivemend::test
