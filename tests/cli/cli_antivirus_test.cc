// A real antivirus engine against the quarantine: ClamAV, with a signature
// database of the test's own for a test payload, finds the payload on the
// drive before the scan and nothing in the program folder after it; undo
// then brings the payload back byte for byte.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_fixture.h"
#include "drivemend/core/virus_list.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

const std::string kSignature = "drivemend-antivirus-test-signature-5f3a9c1e";

std::string hexOf(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool haveClamscan() { return std::system("command -v clamscan >/dev/null 2>&1") == 0; }

// clamscan's own answer: 0 nothing found, 1 found, 2 an error.
int clamscan(const fs::path& database, const fs::path& where) {
  const std::string command = "clamscan --no-summary --infected -r -d '" + database.string() + "' '" +
                              where.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AntivirusTest, FindsThePayloadOnTheDriveAndNothingInTheQuarantine) {
  if (!haveClamscan()) GTEST_SKIP() << "clamscan is not installed (scripts/setup.sh installs it)";
  CliDrives cli;
  TempDir signatures;
  const fs::path database = signatures.path() / "drivemend-test.ndb";
  std::ofstream(database) << "Drivemend.Test.Payload:0:*:" << hexOf(kSignature) << "\n";

  // A payload on the virus list, and one a shortcut starts.
  const std::string payload = "MZ" + std::string(300, '\x90') + kSignature + std::string(1198 - kSignature.size(), 'z');
  ASSERT_EQ(1500u, payload.size());
  cli.machine.file('E', "bad.exe", payload, attr::Hidden | attr::System);
  cli.machine.file('E', "photos.lnk", "L" + kSignature);
  {
    auto platform = platformFor(cli.table, cli.machine.home().string());
    Platform p = platform->platform();
    VirusList list;
    list.append("bad.exe", "1.5");
    fs::create_directories(cli.machine.home() / "VS");
    ASSERT_TRUE(p.fs.writeFile(cli.machine.home().string() + "/VS/VS.exe", formatVirusList(list, p.env.codePage())));
  }
  ASSERT_EQ(1, clamscan(database, cli.machine.folder('E'))) << "the engine must know the payload";
  ASSERT_EQ(0, clamscan(database, cli.machine.home()));

  const CliRun scan = cli.run({"scan", "E:"});
  ASSERT_EQ(0, scan.exitCode) << scan.err;
  ASSERT_FALSE(cli.machine.exists('E', "bad.exe"));
  ASSERT_FALSE(cli.machine.exists('E', "photos.lnk"));
  ASSERT_TRUE(fs::exists(cli.machine.home() / "quarantine"));
  EXPECT_EQ(0, clamscan(database, cli.machine.home())) << "the quarantine holds the payload as it was";

  const CliRun undo = cli.run({"undo"});
  ASSERT_EQ(0, undo.exitCode) << undo.err;
  EXPECT_EQ(payload, fileText(cli.machine.folder('E') / "bad.exe"));
  EXPECT_EQ("L" + kSignature, fileText(cli.machine.folder('E') / "photos.lnk"));
  EXPECT_EQ(1, clamscan(database, cli.machine.folder('E')));
}

}  // namespace
}  // namespace drivemend::test
