#pragma once
// What every FileSystem promises the scan, the tree removal and the name
// repair, whichever one they are handed: the backends of both systems, and
// the safety net's file systems over a backend (the preview's layer, which
// must answer as if its changes had been made, and the journal). The table
// of cases is in file_system_contract.cc, their checks in the *_cases.cc
// files beside it; each implementation registers itself with one small
// file that says how it is made over a TestMachine (posix_contract_test.cc
// is the smallest).

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivemend/platform/file_system.h"
#include "test_machine.h"

namespace drivemend::test {

// Where an implementation answers otherwise than the others for a reason
// that is not its fault. Each is named after its heading in
// tests/windows/wine_differences.md; the cases that meet one say next to
// their check what they do about it.
enum class Quirk {
  // "Files always report Archive".
  FilesAlwaysReportArchive,
  // "Archive and read-only are dropped on folders".
  FoldersDropArchiveAndReadOnly,
  // "A Unix link on a drive: a reparse point only in listings, or the file
  // itself": a link to a file cannot be told from the file, and a link to a
  // folder can only be refused, never deleted as itself.
  UnixLinksSeenThroughWine,
};

// The file system under test, made over a machine whose drives are built.
class ContractSubject {
 public:
  virtual ~ContractSubject() = default;
  virtual FileSystem& fs() = 0;
  // Plants a symbolic link on a drive, pointing at a host path (a folder
  // when folder is true); false when this system cannot make one.
  virtual bool plantLink(TestMachine& machine, char letter, const std::string& relative,
                         const std::filesystem::path& target, bool folder);
  // The drives are built: what follows goes through fs() alone.
  virtual void arranged() {}
  // After each case: what the implementation promises besides its answers
  // (the preview's layer: the drives are as they were built).
  virtual void verify() {}
};

struct ContractImplementation {
  std::string name;
  std::function<std::unique_ptr<ContractSubject>(TestMachine&)> make;
  std::set<Quirk> quirks;
};

struct ContractCase;

// A case as it runs: the machine, the file system under test, and what the
// implementation is.
struct ContractRun {
  TestMachine& machine;
  ContractSubject& subject;
  const ContractImplementation& implementation;
  FileSystem& fs() { return subject.fs(); }
  bool has(Quirk quirk) const { return implementation.quirks.count(quirk) != 0; }
};

struct ContractCase {
  const char* name;
  // Builds the drives behind the file system's back (E:, F: and the drive
  // G:, whose folder is missing, as with an empty card reader).
  std::function<void(TestMachine&, ContractSubject&)> arrange;
  std::function<void(ContractRun&)> check;
  // How the implementations' answers may differ in this case, and why ("":
  // they may not).
  const char* differences;
};

const std::vector<ContractCase>& fileSystemContractCases();

struct ContractParam {
  const ContractImplementation* implementation;
  const ContractCase* contractCase;
};

// Every case of the contract on one implementation (which must outlive the
// test program: a static object of the registering file).
std::vector<ContractParam> contractOn(const ContractImplementation& implementation);
std::string contractCaseName(const ::testing::TestParamInfo<ContractParam>& info);
void PrintTo(const ContractParam& param, std::ostream* os);

class FileSystemContract : public ::testing::TestWithParam<ContractParam> {};

}  // namespace drivemend::test

// Registers the contract's cases for one implementation; the tests are
// named IMPLEMENTATION/FileSystemContract.Holds/CASE.
#define DRIVEMEND_FILE_SYSTEM_CONTRACT(prefix, implementation)                                        \
  INSTANTIATE_TEST_SUITE_P(prefix, FileSystemContract, ::testing::ValuesIn(contractOn(implementation)), \
                           contractCaseName)
