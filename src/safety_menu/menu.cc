/*
 * Builds the undo menu and carries out what is chosen from it. open() takes a snapshot of the undo
 * offer and of whether undo and the PC check may run; choose() acts on that snapshot, so a choice
 * belongs to the latest open(). Texts are looked up afresh in the window's language at each call,
 * so after a language change the next open() gives new captions.
 */
#include "drivemend/safety_menu/menu.h"

#include "drivemend/ui/texts.h"

namespace drivemend::safety_menu {

namespace {

// The initializers are named, and C++ wants them in the order OfferWords declares its fields. A
// field left out here still compiles and keeps its default, so a text added there needs its line
// here too.
safety::OfferWords wordsIn(ui::Language language) {
  const auto say = [language](ui::Text id) { return std::string(ui::text(id, language)); };
  using ui::Text;
  return {.nothingToUndo = say(Text::NothingToUndo),
          .undoLast = say(Text::UndoLast),
          .question = say(Text::UndoQuestion),
          .kindScan = say(Text::KindScan),
          .kindOneFile = say(Text::KindOneFile),
          .kindHost = say(Text::KindHost),
          .undoLastHost = say(Text::UndoLastHost),
          .hostQuestion = say(Text::HostUndoQuestion),
          .counts = say(Text::ChangeCounts),
          .nothingUndone = say(Text::NothingUndone),
          .notUndone = say(Text::NotUndone),
          .changesTakenBack = say(Text::ChangesTakenBack),
          .leftAsTheyAre = say(Text::LeftAsTheyAre),
          .thingsPutBack = say(Text::ThingsPutBack),
          .noHistory = say(Text::NoHistory),
          .historyLine = say(Text::HistoryLine),
          .runUndone = say(Text::RunUndone),
          .runCutShort = say(Text::RunCutShort)};
}

}  // namespace

safety::HostWords hostWordsIn(ui::Language language) {
  const auto say = [language](ui::Text id) { return std::string(ui::text(id, language)); };
  using ui::Text;
  safety::HostWords words{.reinfects = say(Text::HostReinfects),
          .suspicious = say(Text::HostSuspicious),
          .hidesFiles = say(Text::HostHidesFiles),
          .nothingFound = say(Text::HostNothingFound),
          .found = say(Text::HostFound),
          .removeNow = say(Text::HostRemoveNow),
          .afterScan = say(Text::HostAfterScan),
          .removeFromPc = say(Text::HostRemoveFromPc),
          .whatRemoving = say(Text::HostWhatRemoving),
          .nothingToRemove = say(Text::HostNothingToRemove),
          .nothingRemoved = say(Text::HostNothingRemoved),
          .done = say(Text::HostDone),
          .undoPutsBack = say(Text::HostUndoPutsBack),
          .leftForAdmin = say(Text::HostLeftForAdmin),
          .notRemoved = say(Text::HostNotRemoved),
          .andMore = say(Text::HostAndMore),
          .onTheStick = say(Text::HostOnTheStick),
          .reasons = {}};
  // Set one by one after the rest: here the order is free, but a reason without its line stays at
  // its default.
  words.reasons.sameAsPayload = say(Text::ReasonSameAsPayload);
  words.reasons.launcherRuns = say(Text::ReasonLauncherRuns);
  words.reasons.inlineScript = say(Text::ReasonInlineScript);
  words.reasons.runsProgram = say(Text::ReasonRunsProgram);
  words.reasons.startupScript = say(Text::ReasonStartupScript);
  words.reasons.fromFolder = say(Text::ReasonFromFolder);
  words.reasons.fromMadeUp = say(Text::ReasonFromMadeUp);
  words.reasons.madeUpIn = say(Text::ReasonMadeUpIn);
  words.reasons.hiddenNotShown = say(Text::ReasonHiddenNotShown);
  words.reasons.superHiddenNotShown = say(Text::ReasonSuperHiddenNotShown);
  words.reasons.extensionsHidden = say(Text::ReasonExtensionsHidden);
  words.reasons.folderOptionsGone = say(Text::ReasonFolderOptionsGone);
  words.reasons.folderOptionsGoneForAll = say(Text::ReasonFolderOptionsGoneForAll);
  words.reasons.showHiddenBroken = say(Text::ReasonShowHiddenBroken);
  words.reasons.notSet = say(Text::ReasonNotSet);
  words.reasons.notANumber = say(Text::ReasonNotANumber);
  words.reasons.asWindowsHasIt = say(Text::ReasonAsWindowsHasIt);
  return words;
}

// The form, the session and the host are kept by reference and must outlive the menu. Until the
// first open(), the undo and PC check flags are false, so choosing either does nothing.
Menu::Menu(ui::frmMain& form, Platform real, safety::SessionJournal& session, ui::Host& host)
    : m_form(form), m_real(real), m_session(session), m_host(host) {}

std::vector<Entry> Menu::open() {
  const bool scanning = m_form.isScanning();
  if (!scanning) m_session.endRun();
  const ui::Language language = m_form.language();
  // Read after endRun() and kept whole: choose() asks this offer's question and hands this same
  // offer on to be undone, so caption, question and undo agree.
  m_offer = safety::lastUndoOffer(m_real.fs, m_real.env.programFolder(), wordsIn(language));
  // Remembered for choose(). An undo entry disabled because of a scan stays refused after the scan
  // ends, until the menu is opened again.
  m_undoEnabled = m_offer.available && !scanning;
  std::vector<Entry> entries{{Item::Undo, m_offer.caption, m_undoEnabled},
                             {Item::History, std::string(ui::text(ui::Text::ShowHistory, language)), true}};
  if (m_arrivalOffer) {
    // The language only fills its place in the aggregate, ahead of the two tick fields; choose()
    // reads it for language entries alone.
    entries.push_back({Item::OfferArrivals, std::string(ui::text(ui::Text::OfferArrivals, language)), true, language,
                       true, m_arrivalOffer->on()});
  }
  // False as well when no check was set, which keeps choose() from calling an empty std::function,
  // as that would throw.
  m_checkEnabled = m_checkPc && !scanning;
  if (m_checkPc) entries.push_back({Item::CheckPc, std::string(ui::text(ui::Text::CheckPc, language)), m_checkEnabled});
  // These entries share one Item, so only their language field tells them apart; a view must hand
  // back the whole Entry, not just its item.
  for (ui::Language each : ui::kLanguages)
    entries.push_back({Item::Language, std::string(ui::languageName(each)), true, each, true, each == language});
  return entries;
}

std::string Menu::languagesCaption() const { return std::string(ui::text(ui::Text::LanguageMenu, m_form.language())); }

// Each item but Undo returns from its own branch. Undo falls through to the end, and a bare
// Item::Language, which names no language, does nothing.
void Menu::choose(Item item) {
  const ui::Language language = m_form.language();
  const auto say = [language](ui::Text id) { return std::string(ui::text(id, language)); };
  if (item == Item::OfferArrivals) {
    if (!m_arrivalOffer) return;
    // Flips the state as it is now, not the tick drawn earlier. setOn() switches before it saves,
    // so after a failed save the new state still holds for this run.
    if (const Status saved = m_arrivalOffer->setOn(!m_arrivalOffer->on()); !saved)
      m_host.messageBox(say(ui::Text::OfferNotSaved), ui::msgbox::OkOnly, "drivemend");
    return;
  }
  if (item == Item::History) {
    m_host.messageBox(safety::historyText(m_real.fs, m_real.env.programFolder(), wordsIn(language)),
                      ui::msgbox::OkOnly, say(ui::Text::HistoryTitle));
    return;
  }
  if (item == Item::CheckPc) {
    if (m_checkEnabled) m_checkPc();
    return;
  }
  if (item != Item::Undo || !m_undoEnabled) return;
  // Any answer but Yes leaves before the undo is begun.
  if (m_host.messageBox(m_offer.question, ui::msgbox::YesNo, say(ui::Text::UndoTitle)) != ui::msgbox::Yes) return;
  // The undo runs while the arguments are evaluated; the box then shows the text it returned.
  m_host.messageBox(safety::undoOffered(m_real, m_offer, wordsIn(language)), ui::msgbox::OkOnly,
                    say(ui::Text::UndoTitle));
  // The lists show the drive as it is now, as after a click on its row.
  const int row = m_form.List2.listIndex();
  (void)m_form.List2.setListIndex(-1);
  (void)m_form.List2.setListIndex(row);
}

// The entry's own enabled flag is not read here; a disabled undo or PC check is refused by the
// flags open() stored.
void Menu::choose(const Entry& entry) {
  if (entry.item != Item::Language) {
    choose(entry.item);
    return;
  }
  // A settings file that cannot be written leaves the choice for this
  // run alone; the window says nothing of its own files.
  (void)m_form.chooseLanguage(entry.language);
}

}  // namespace drivemend::safety_menu
