#pragma once
// The layouts the worms leave on a PC, planted on the Wine prefix's PC for
// the host command's tests, with the PC's own entries beside them that
// must stay untouched.

#include <map>
#include <string>
#include <vector>

#include "drivemend/core/host_check.h"
#include "planted_pc.h"

namespace drivemend::test {

inline const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const std::string kPolicyRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
inline const std::string kAdvancedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
inline const std::string kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

struct WormLayouts {
  // Plants them all on pc; the sleeping script host is started last.
  explicit WormLayouts(PlantedPc& pc);

  PcFolders folders;
  std::uint32_t scriptHost = 0;
  // Where each flagged entry is registered, as the report names it, and
  // its class.
  std::map<std::string, std::string> flagged;
  // The files of the worms: each must go into the quarantine and come
  // back.
  std::vector<std::string> wormFiles;
  // The PC's own files and values, which must stay as they are.
  std::vector<std::string> ownFiles;
  struct Value {
    RegistryKey key;
    std::string name;
  };
  std::vector<Value> wormValues;
  std::vector<Value> ownValues;
  std::vector<Value> explorerValues;
  std::string wormTaskFile;
  std::string ownTaskFile;
};

// The shortcut's bytes, as the shell writes one to a file of the PC.
std::string pcShortcut(const std::string& target, const std::string& arguments = "");

}  // namespace drivemend::test
