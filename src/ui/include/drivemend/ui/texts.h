#pragma once
// Every text the window shows a person, in each language it speaks: one
// table that both views and the undo menu read, so that no view writes a
// text of its own. Adding a text is adding a row (and its name below);
// adding a language is adding a column (and its name, code and direction).

#include <array>
#include <optional>
#include <string_view>

#include "drivemend/platform/environment.h"
#include "drivemend/platform/file_system.h"

namespace drivemend::ui {

// Kurdish (Sorani) first: the window has always spoken it.
enum class Language { Kurdish, English, Arabic };
inline constexpr std::array<Language, 3> kLanguages{Language::Kurdish, Language::English, Language::Arabic};
inline constexpr Language kDefaultLanguage = Language::Kurdish;

enum class Text {
  // The window's own texts.
  Title,           // the title strip and the window's caption
  DoneMessage,     // the message at the end of a scan
  DoneTitle,       // its title
  FolderListHint,  // the folder list's tool tip
  RenamedTitle,    // the renamed-folders (error-list) window's title
  RenamedHeader,   // its header across both lists
  PleaseWait,      // written on the please-wait picture
  // The right-click menu and what it asks and tells.
  LanguageMenu,    // the entry that holds the languages
  NothingToUndo,   // the undo entry when there is no run to undo
  UndoLast,        // the undo entry: %1 the kind of run, %2 the drive
  ShowHistory,
  UndoTitle,       // the title of undo's question and result
  HistoryTitle,
  UndoQuestion,    // %1 drive, %2 kind of run, %3 when, %4 the counts
  KindScan,        // a kind of run, as the undo entry and the history name it
  KindOneFile,
  ChangeCounts,    // %1 unhidden, %2 deleted, %3 renamed, %4 trees removed
  NothingUndone,   // undo chosen with nothing left to undo
  NotUndone,       // %1 why (the undo's own reason, in English)
  ChangesTakenBack,  // %1 how many, %2 the drive
  LeftAsTheyAre,   // %1 how many; the paths follow, one a line
  NoHistory,
  HistoryLine,     // %1 when, %2 the kind of run, %3 the drive
  RunUndone,       // after a history line
  RunCutShort,
  // The host check of the Windows window.
  CheckPc,           // its menu entry and the title of what it says
  KindHost,          // a host check's removal, as the history names it
  UndoLastHost,      // the undo entry for such a removal
  HostUndoQuestion,  // %1 when, %2 what was done
  ThingsPutBack,     // %1 how many, once such a removal is undone
  HostReinfects,     // the classes of a finding
  HostSuspicious,
  HostHidesFiles,
  HostNothingFound,  // %1 how many entries were looked at
  HostFound,         // the findings follow, one a line
  HostRemoveNow,     // the question after the findings
  HostAfterScan,     // after a scan; the entries follow, one a line
  HostRemoveFromPc,  // the question after those
  HostWhatRemoving,  // what a removal does, after either question
  HostNothingToRemove,
  HostNothingRemoved,
  HostDone,          // what was done follows, one a line
  HostUndoPutsBack,
  HostLeftForAdmin,  // the entries follow, one a line
  HostNotRemoved,    // the entries follow, one a line
  HostAndMore,       // %1 how many more lines were left out
  HostOnTheStick,    // %1 a payload's path on the stick just scanned
  // The reasons of the host check's findings (the command line says them
  // in English, from the check's own words).
  ReasonSameAsPayload,
  ReasonLauncherRuns,
  ReasonInlineScript,
  ReasonRunsProgram,
  ReasonStartupScript,
  ReasonFromFolder,
  ReasonFromMadeUp,
  ReasonMadeUpIn,
  ReasonHiddenNotShown,
  ReasonSuperHiddenNotShown,
  ReasonExtensionsHidden,
  ReasonFolderOptionsGone,
  ReasonFolderOptionsGoneForAll,
  ReasonShowHiddenBroken,
  ReasonNotSet,
  ReasonNotANumber,
  ReasonAsWindowsHasIt,
  // The offer to scan drives as they are plugged in.
  OfferArrivals,     // its menu entry, ticked while it is on
  OfferQuestion,     // %1 the drive (letter and label), %2 its size
  OfferNotSaved,     // the setting could not be written
};

// The text in that language, UTF-8.
std::string_view text(Text id, Language language);

// Each language's name as its own readers write it (the menu lists them
// so, whatever the language is).
std::string_view languageName(Language language);
// The code of --lang and of the settings file: ckb, en, ar.
std::string_view languageCode(Language language);
std::optional<Language> languageOfCode(std::string_view code);
bool readsRightToLeft(Language language);

// The language kept in the program folder's settings file (the default
// when none or an unknown one is kept), and keeping one there.
Language loadLanguage(FileSystem& fs, const Environment& env);
Status storeLanguage(FileSystem& fs, const Environment& env, Language language);

}  // namespace drivemend::ui
