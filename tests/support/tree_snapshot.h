#pragma once
// Everything below a host folder, to show that a refused command left it
// exactly as it was: each entry's kind, content, link target and DOS
// attributes.

#include <filesystem>
#include <map>
#include <string>

namespace drivemend::test {

std::map<std::string, std::string> treeSnapshot(const std::filesystem::path& root);
// The same without the attributes: names, kinds, contents and link targets.
std::map<std::string, std::string> treeContents(const std::filesystem::path& root);

}  // namespace drivemend::test
