// The refusals each operation owes, with the error each one gives: callers
// pass the codes on (the tree removal) or tell them apart.

#include <functional>

#include "contract_cases.h"

namespace drivemend::test::contract {

// The table pairs each refused call with its code, and no call runs while the table is built. The
// loop then makes the calls in table order on one file system, with no reset between rows, and the
// closing checks compare the drives with what they held at the start. So a new row must be a call
// that is refused: one that succeeded would change what later rows and the closing checks find.
void refusalsAndTheirCodes(ContractRun& run) {
  FileSystem& files = run.fs();
  using Op = std::function<std::string(FileSystem&)>;
  // The inner lambda copies the path, because the parameter is gone by the time the loop runs the
  // operation. Passing the result through outcome turns it into text, so calls that return a value
  // and calls that return only a status fit the same Op type.
  const auto attributes = [](std::string p) -> Op {
    return [p](FileSystem& f) { return outcome(f.getAttributes(p)); };
  };
  const auto setting = [](std::string p) -> Op {
    return [p](FileSystem& f) { return outcome(f.setAttributes(p, attr::Hidden)); };
  };
  const auto deleting = [](std::string p) -> Op { return [p](FileSystem& f) { return outcome(f.deleteFile(p)); }; };
  const auto creating = [](std::string p) -> Op { return [p](FileSystem& f) { return outcome(f.createFolder(p)); }; };
  const auto removing = [](std::string p) -> Op { return [p](FileSystem& f) { return outcome(f.removeFolder(p)); }; };
  const auto length = [](std::string p) -> Op { return [p](FileSystem& f) { return outcome(f.fileLength(p)); }; };
  // Both paths are copied for the same reason, source first and destination second.
  const auto moving = [](std::string from, std::string to) -> Op {
    return [from, to](FileSystem& f) { return outcome(f.moveFolder(from, to)); };
  };
  struct Row {
    const char* what;
    Op op;
    ErrorCode code;
  };
  // The code depends on the operation as well as the path. For attributes, "E:\\missing.txt" gives
  // FileNotFound because its folder exists, while "E:\\Nope\\x.txt" gives PathNotFound. Removing
  // "E:\\missing" gives PathNotFound even though the root is there. Names match in any case, so
  // "E:\\EMPTY" collides with the folder Empty.
  const std::vector<Row> rows = {
      {"attributes of a missing file", attributes("E:\\missing.txt"), ErrorCode::FileNotFound},
      {"attributes in a missing folder", attributes("E:\\Nope\\x.txt"), ErrorCode::PathNotFound},
      {"attributes below a file", attributes("E:\\plain.txt\\x"), ErrorCode::PathNotFound},
      {"attributes of a name outside the code page", attributes("E:\\照片.jpg"), ErrorCode::BadFileName},
      {"attributes on a drive that is not ready", attributes("G:\\x.txt"), ErrorCode::DiskNotReady},
      {"attributes on no drive", attributes("Q:\\x.txt"), ErrorCode::PathNotFound},
      {"setting a missing file", setting("E:\\missing.txt"), ErrorCode::FileNotFound},
      {"setting in a missing folder", setting("E:\\Nope\\x.txt"), ErrorCode::PathNotFound},
      {"setting a name outside the code page", setting("E:\\照片.jpg"), ErrorCode::BadFileName},
      {"deleting a missing file", deleting("E:\\missing.txt"), ErrorCode::FileNotFound},
      {"deleting in a missing folder", deleting("E:\\Nope\\x.txt"), ErrorCode::PathNotFound},
      {"deleting a folder", deleting("E:\\Folder"), ErrorCode::PermissionDenied},
      {"deleting the root", deleting("E:\\"), ErrorCode::PermissionDenied},
      {"deleting a read-only file", deleting("E:\\locked.txt"), ErrorCode::PermissionDenied},
      {"deleting a name outside the code page", deleting("E:\\照片.jpg"), ErrorCode::BadFileName},
      {"deleting the name shown for it", deleting("E:\\??.jpg"), ErrorCode::BadFileName},
      {"making a folder that exists", creating("E:\\Folder"), ErrorCode::FileAlreadyExists},
      {"making it in another case", creating("E:\\FOLDER"), ErrorCode::FileAlreadyExists},
      {"making a folder where a file is", creating("E:\\PLAIN.TXT"), ErrorCode::FileAlreadyExists},
      {"making the root", creating("E:\\"), ErrorCode::FileAlreadyExists},
      {"making a folder in a missing one", creating("E:\\Nope\\Sub"), ErrorCode::PathNotFound},
      {"making a folder no name may hold", creating("E:\\what?"), ErrorCode::BadFileName},
      {"making a folder the code page cannot name", creating("E:\\新"), ErrorCode::BadFileName},
      {"removing a folder that holds a file", removing("E:\\Folder"), ErrorCode::PathFileAccessError},
      {"removing the root", removing("E:\\"), ErrorCode::PermissionDenied},
      {"removing a file", removing("E:\\plain.txt"), ErrorCode::PathNotFound},
      {"removing a missing folder", removing("E:\\missing"), ErrorCode::PathNotFound},
      {"length of a folder", length("E:\\Folder"), ErrorCode::FileNotFound},
      {"length of a missing file", length("E:\\missing.txt"), ErrorCode::FileNotFound},
      {"length in a missing folder", length("E:\\Nope\\x.txt"), ErrorCode::PathNotFound},
      {"moving onto a folder", moving("E:\\Folder", "E:\\EMPTY"), ErrorCode::FileAlreadyExists},
      {"moving onto a file", moving("E:\\Folder", "E:\\plain.txt"), ErrorCode::FileAlreadyExists},
      {"moving to its own name in another case", moving("E:\\Folder", "E:\\folder"), ErrorCode::FileAlreadyExists},
      {"moving a file", moving("E:\\plain.txt", "E:\\moved"), ErrorCode::PathNotFound},
      {"moving a missing folder", moving("E:\\missing", "E:\\moved"), ErrorCode::PathNotFound},
      {"moving the root", moving("E:\\", "E:\\moved"), ErrorCode::PermissionDenied},
      {"moving to another drive", moving("E:\\Folder", "F:\\Folder"), ErrorCode::InvalidArgument},
      {"moving into a missing folder", moving("E:\\Folder", "E:\\Nope\\Folder"), ErrorCode::PathNotFound},
      {"moving to a name no folder may hold", moving("E:\\Folder", "E:\\a?b"), ErrorCode::BadFileName},
      {"moving to a name with a colon", moving("E:\\Folder", "E:\\a:b"), ErrorCode::BadFileName},
      {"moving into itself", moving("E:\\Folder", "E:\\Folder\\Inner"), ErrorCode::PathFileAccessError},
  };
  for (const Row& row : rows) {
    // The expected code goes through outcome too, so both sides are compared in the same spelling.
    // A mismatch is reported under the row's description and the loop carries on with the next
    // row.
    EXPECT_EQ(outcome(Status(row.code)), row.op(files)) << row.what;
  }
  // Nothing refused changed anything.
  EXPECT_EQ(sorted({"Empty", "Folder", "locked.txt", "plain.txt", "??.jpg"}), found(files, "E:\\*", lookup::All));
  // Folder is the target of a delete, a removal and several moves, so its content is checked as
  // well as its name. The names are written in sorted order, as found returns them.
  EXPECT_EQ(std::vector<std::string>({".", "..", "inner.txt"}), found(files, "E:\\Folder\\*", lookup::All));
  // This shows that the refused delete did not clear the read-only attribute on its way. A failed
  // query counts as 0, which is no attributes at all.
  EXPECT_EQ(fileReads(run, attr::ReadOnly), files.getAttributes("E:\\locked.txt").valueOr(0));
  // The move to another drive must leave nothing at its destination either, not even an empty
  // Folder.
  EXPECT_TRUE(found(files, "F:\\*", lookup::All).empty());
}

}  // namespace drivemend::test::contract
