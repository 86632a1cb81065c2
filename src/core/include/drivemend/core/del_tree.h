#pragma once
// Removes a folder with everything below it.

#include <string>

#include "drivemend/platform/file_system.h"

namespace drivemend {

// 0 when the folder and everything in it are gone; -1 for an unusable path
// (empty, no backslash, the drive root, not an existing folder); otherwise
// the error number of the file operation that stopped the removal. What was
// removed before a failure stays removed.
//
// Symbolic links are entries of their own to the file system: a link met in
// the tree is deleted as a link and never entered, so nothing outside the
// tree is ever touched. Nor is a file system mounted inside the tree: the
// file system refuses to change or list it, and the removal stops there.
// Any depth is removed: the folders still to do are kept on the heap, not
// in nested calls.
int DelTree(FileSystem& fs, std::string strDir);

}  // namespace drivemend
