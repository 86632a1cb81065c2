/*
 * Checks which files on the stick a shortcut would start, worked out by payloadCandidates from the
 * shortcut's own path, its target, arguments and working folder. The cases cover script hosts,
 * cmd, rundll32, mshta and powershell as well as targets started directly. The last test covers
 * the two name checks that tell programs from documents.
 */
#include "drivemend/core/shortcut_payload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drivemend {
namespace {

struct PayloadCase {
  const char* what;
  const char* shortcut;
  const char* target;
  const char* arguments;
  const char* workingDir;
  // Full paths in the order they must be reported; an empty list means that the shortcut yields no
  // candidate.
  std::vector<std::string> payloads;
};

// Relative paths start from the working folder or, when that is empty, from the folder of the
// shortcut: "Photos\..\sys\x.vbs" named by E:\Photos.lnk becomes E:\sys\x.vbs. A drive letter that
// differs from the shortcut's is replaced by it, so G:\hid\x.vbs in a shortcut on F: becomes
// F:\hid\x.vbs. Paths that leave the root, network shares and environment paths give nothing.
TEST(ShortcutPayload, FindsWhatEachLauncherRunsOnTheStick) {
  const std::vector<PayloadCase> cases = {
      {"wscript with a path climbing out of a folder", "E:\\Photos.lnk", "C:\\Windows\\System32\\wscript.exe",
       "/e:VBScript \"Photos\\..\\sys\\x.vbs\"", "", {"E:\\sys\\x.vbs"}},
      {"cscript with %~dp0", "E:\\a\\b.lnk", "%windir%\\system32\\cscript.exe", "//B %~dp0run.js", "",
       {"E:\\a\\run.js"}},
      {"a bare name against the working folder", "E:\\Docs.lnk", "wscript.exe", "x.vbs", "E:\\bin",
       {"E:\\bin\\x.vbs"}},
      {"the stick's letter when infected was another", "F:\\Docs.lnk", "wscript.exe", "G:\\hid\\x.vbs", "",
       {"F:\\hid\\x.vbs"}},
      {"cmd /c start, then explorer on the hidden folder", "E:\\Photos.lnk", "%windir%\\system32\\cmd.exe",
       "/c start \"\" \"_\\setup.exe\" & start explorer \"_\\Photos\"", "", {"E:\\_\\setup.exe"}},
      {"cmd /c running wscript", "E:\\P.lnk", "cmd.exe", "/c wscript.exe //B \"a b\\x.js\" && exit", "",
       {"E:\\a b\\x.js"}},
      {"rundll32 on a DLL with an odd extension", "E:\\P.lnk", "C:\\Windows\\system32\\rundll32.exe",
       "~$WQ1R.FAT32,_ldr@16 desktop.ini RET TLB", "", {"E:\\~$WQ1R.FAT32"}},
      {"mshta on a file, not on inline script", "E:\\P.lnk", "mshta.exe", "\"E:\\x.hta\"", "", {"E:\\x.hta"}},
      {"mshta inline script", "E:\\P.lnk", "mshta.exe", "vbscript:Execute(\"x\")", "", {}},
      {"powershell -File", "E:\\P.lnk", "powershell.exe", "-w hidden -File .\\p.ps1", "", {"E:\\p.ps1"}},
      {"the target itself, a program", "E:\\P.lnk", "E:\\RECYCLER\\x.exe", "", "", {"E:\\RECYCLER\\x.exe"}},
      {"the target itself, a document: the decoy", "E:\\P.lnk", "E:\\Photos\\a.jpg", "", "", {}},
      {"a launcher's document: the decoy", "E:\\P.lnk", "wscript.exe", "report.pdf", "", {}},
      {"a target of no runnable type without a launcher", "E:\\P.lnk", "E:\\notes", "", "", {}},
      {"cmd starting a file of no type", "E:\\P.lnk", "cmd.exe", "/c start E:\\notes", "", {}},
      {"a path that climbs out of the root", "E:\\P.lnk", "wscript.exe", "..\\..\\x.vbs", "", {}},
      {"an environment path", "E:\\P.lnk", "wscript.exe", "%TEMP%\\x.vbs", "", {}},
      {"a network share", "E:\\P.lnk", "wscript.exe", "\\\\host\\share\\x.vbs", "", {}},
      {"one payload named twice", "E:\\P.lnk", "cmd.exe", "/c start x.exe & start X.EXE", "", {"E:\\x.exe"}},
  };
  for (const PayloadCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> got;
    for (const PayloadCandidate& p : payloadCandidates(c.shortcut, c.target, c.arguments, c.workingDir))
      got.push_back(p.path);
    // Compares whole vectors, so order, spelling and duplicates matter. For "x.exe & start X.EXE"
    // one path is expected, in the spelling that came first.
    EXPECT_EQ(c.payloads, got);
  }
}

// The two checks are not opposites: "f.fat32" and "noext" are neither. Just the last part of a
// path counts, so "dir.exe\x" has no extension.
TEST(ShortcutPayload, TellsProgramsFromDocuments) {
  const struct {
    const char* name;
    bool runnable;
    bool document;
  } cases[] = {{"x.VBS", true, false}, {"a.exe", true, false}, {"b.js", true, false},   {"c.docx", false, true},
               {"d.JPG", false, true}, {"e.pdf", false, true}, {"f.fat32", false, false}, {"noext", false, false},
               {"dir.exe\\x", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.runnable, isRunnableName(c.name)) << c.name;
    EXPECT_EQ(c.document, isDocumentName(c.name)) << c.name;
  }
}

}  // namespace
}  // namespace drivemend
