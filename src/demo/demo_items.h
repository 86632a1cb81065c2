#pragma once
// What the demo drive is made of, for the builders of each system.

#include <cstdint>
#include <string>
#include <vector>

#include "drivemend/platform/file_system.h"

namespace drivemend::demo {

struct Item {
  enum Kind { Folder, File } kind;
  const char* path;  // relative to the drive's root, "\" between names
  std::string content;
  std::uint32_t attributes;
};

// In the order they are made: each folder before what it holds.
std::vector<Item> demoItems();

}  // namespace drivemend::demo
