/*
 * Looks up the interface's words by text and language, and keeps the chosen language as a setting.
 * Two constant tables hold everything: one has a row per text with a column per language, the
 * other the facts about each language. Both are indexed directly by enum value, so their order is
 * part of their meaning, and the order of the text rows is checked while compiling. The saved
 * choice travels as a language code: storing writes the code, loading reads it back and falls back
 * to the default language when it finds none it knows.
 */
#include "drivemend/ui/texts.h"

#include <string>

#include "drivemend/core/settings.h"

namespace drivemend::ui {

namespace {

// One text in every language. Lookup goes by the row's position and never reads the id; the id is
// there so that rowsInOrder can compare it with the position.
struct Row {
  Text id;
  // Kurdish, English, Arabic: the order of Language.
  std::array<std::string_view, kLanguages.size()> words;
};

// A new text needs its row at the same place as its id in Text, with the words in column order. A
// row with too few words still compiles and leaves the missing ones empty, so fill in every
// column. Markers such as %1 are returned as they stand, for the caller to fill; each translation
// of a row carries the same markers, though the words around them may move. The table is constexpr
// because the asserts below read it at compile time.
constexpr Row kRows[] = {
    {Text::Title,
     {"گهرانهوهى فايلكانى ميمورى له كاتى توشبوونى شوّرتكهت",
      "Get your files back from a memory stick hit by the shortcut virus",
      "استعادة ملفات الفلاشة بعد إصابتها بفيروس الاختصارات"}},
    {Text::DoneMessage,
     {"فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت",
      "Your files are repaired. You can use them again now.",
      "تم إصلاح ملفاتك، ويمكنك استخدامها الآن."}},
    {Text::DoneTitle,
     {"تهواو",
      "Done",
      "تم"}},
    {Text::FolderListHint,
     {"دوو كليك داگره بۆ كردنهوه",
      "Double-click a folder to open it",
      "انقر نقرًا مزدوجًا على المجلد لفتحه"}},
    {Text::RenamedTitle,
     {"ههلّهكان",
      "Errors",
      "الأخطاء"}},
    {Text::RenamedHeader,
     {"ئهو فۆلدهرانهى چاك بوونهوه بهلام ناوهكانم گۆريوه .               بۆكردنهوه 2 كليكى  لهسهر بكه",
      "These folders are repaired but have new names.               Double-click one to open it.",
      "أُصلحت هذه المجلدات لكن تغيّرت أسماؤها.               انقر مرتين على أي منها لفتحه."}},
    {Text::PleaseWait,
     {"تكايه چاوهڕێ بكه",
      "Please wait",
      "يرجى الانتظار"}},
    {Text::LanguageMenu,
     {"زمان",
      "Language",
      "اللغة"}},
    {Text::NothingToUndo,
     {"هیچ شتێک نییە بۆ گەڕاندنەوە",
      "Nothing to undo",
      "لا يوجد ما يمكن التراجع عنه"}},
    {Text::UndoLast,
     {"گەڕاندنەوەی دوایین %1ی %2",
      "Undo last %1 of %2",
      "التراجع عن آخر عملية (%1) على %2"}},
    {Text::ShowHistory,
     {"پیشاندانی مێژووی کارەکان",
      "Show history",
      "عرض السجل"}},
    {Text::UndoTitle,
     {"گەڕاندنەوە",
      "Undo",
      "تراجع"}},
    {Text::HistoryTitle,
     {"مێژوو",
      "History",
      "السجل"}},
    {Text::UndoQuestion,
     {"%1 بگەڕێنرێتەوە بۆ ئەو بارەی پێش %2ی %3 هەیبوو؟ (%4) هیچ شتێک کە ئێستا لەسەریەتی لەسەری نانووسرێتەوە.",
      "Put %1 back as it was before the %2 of %3? (%4) Nothing there now is overwritten.",
      "هل تريد إعادة %1 إلى ما كان عليه قبل %2 في %3؟ (%4) لن يُستبدل أي شيء موجود عليه الآن."}},
    {Text::KindScan,
     {"پشکنین",
      "scan",
      "الفحص"}},
    {Text::KindOneFile,
     {"چاککردنی یەک فایل",
      "One File",
      "إصلاح ملف واحد"}},
    {Text::ChangeCounts,
     {"%1 دەرخرا، %2 سڕایەوە، %3 ناوی گۆڕدرا، %4 فۆڵدەر لابرا",
      "%1 unhidden, %2 deleted, %3 renamed, %4 trees removed",
      "أُظهر %1، حُذف %2، أُعيدت تسمية %3، أُزيل %4 مجلد"}},
    {Text::NothingUndone,
     {"هیچ شتێک نییە بۆ گەڕاندنەوە.",
      "Nothing to undo.",
      "لا يوجد ما يمكن التراجع عنه."}},
    {Text::NotUndone,
     {"نەگەڕێنرایەوە: %1.",
      "Not undone: %1.",
      "لم يتم التراجع: %1."}},
    {Text::ChangesTakenBack,
     {"%1 گۆڕانکاری لە %2 گەڕێنرایەوە.",
      "%1 changes taken back on %2.",
      "تم التراجع عن %1 تغيير على %2."}},
    {Text::LeftAsTheyAre,
     {"%1 وەک خۆیان جێهێڵران:",
      "%1 left as they are:",
      "%1 تُركت كما هي:"}},
    {Text::NoHistory,
     {"هێشتا هیچ کارێک تۆمار نەکراوە.",
      "No run has been journaled yet.",
      "لم تُسجَّل أي عملية بعد."}},
    {Text::HistoryLine,
     {"%1  %2ی %3",
      "%1  %2 of %3",
      "%1  %2 على %3"}},
    {Text::RunUndone,
     {"(گەڕێنرایەوە)",
      "(undone)",
      "(تم التراجع عنه)"}},
    {Text::RunCutShort,
     {"(بە ناتەواوی وەستا)",
      "(cut short)",
      "(توقف قبل اكتماله)"}},
    {Text::CheckPc,
     {"پشکنینی ئەم کۆمپیوتەرە",
      "Check this PC",
      "فحص هذا الحاسوب"}},
    {Text::KindHost,
     {"لابردن لەم کۆمپیوتەرە",
      "removal from this PC",
      "الإزالة من هذا الحاسوب"}},
    {Text::UndoLastHost,
     {"گەڕاندنەوەی دوایین لابردن لەم کۆمپیوتەرە",
      "Undo last removal from this PC",
      "التراجع عن آخر إزالة من هذا الحاسوب"}},
    {Text::HostUndoQuestion,
     {"ئەوەی لە %1 لەم کۆمپیوتەرە لابرا بگەڕێنرێتەوە؟ (%2) هیچ شتێک کە لەو کاتەوە گۆڕاوە نانووسرێتەوە، و بەرنامەیەکی وەستێنراو دووبارە دەست پێناکاتەوە.",
      "Put back what was removed from this PC on %1? (%2) Nothing changed since is overwritten; an ended program is not started again.",
      "هل تريد إعادة ما أُزيل من هذا الحاسوب في %1؟ (%2) لن يُستبدل أي شيء تغيّر منذ ذلك الحين، ولن يُعاد تشغيل أي برنامج أُوقف."}},
    {Text::ThingsPutBack,
     {"%1 شت گەڕێنرایەوە بۆ ئەم کۆمپیوتەرە.",
      "%1 things put back on this PC.",
      "تمت إعادة %1 عنصر إلى هذا الحاسوب."}},
    {Text::HostReinfects,
     {"فلاشەکان دووبارە تووش دەکاتەوە",
      "re-infects sticks",
      "يعيد إصابة الفلاشات"}},
    {Text::HostSuspicious,
     {"گومانلێکراو",
      "suspicious",
      "مشبوه"}},
    {Text::HostHidesFiles,
     {"فایلەکان دەشارێتەوە",
      "hides files",
      "يخفي الملفات"}},
    {Text::HostNothingFound,
     {"لەم کۆمپیوتەرەدا هیچ شتێک نییە کە فلاشەکان دووبارە تووش بکاتەوە یان لە کاری ڤایرۆس بچێت (%1 بەش کە خۆیان دەست پێدەکەن پشکنران).",
      "Nothing on this PC re-infects sticks or looks like a worm's (%1 entries that start by themselves looked at).",
      "لا يوجد على هذا الحاسوب ما يعيد إصابة الفلاشات أو يشبه عمل فيروس (فُحص %1 عنصرًا يبدأ تلقائيًا)."}},
    {Text::HostFound,
     {"ئەمانە لەم کۆمپیوتەرەدا دۆزرانەوە:",
      "Found on this PC:",
      "وُجد على هذا الحاسوب:"}},
    {Text::HostRemoveNow,
     {"ئێستا لاببرێن؟",
      "Remove them now?",
      "هل تريد إزالتها الآن؟"}},
    {Text::HostAfterScan,
     {"فلاشەکە پاک بووەوە، بەڵام ئەم کۆمپیوتەرە دووبارە تووشی دەکاتەوە: ئەمانە هەمان ئەو فایلە دەخەنە کار کە لەسەر فلاشەکە بوو:",
      "The stick is clean, but this PC will infect it again: these run the same file as the stick's payload:",
      "أصبحت الفلاشة نظيفة، لكن هذا الحاسوب سيصيبها من جديد: هذه تشغّل الملف نفسه الذي كان على الفلاشة:"}},
    {Text::HostRemoveFromPc,
     {"ئێستا لەم کۆمپیوتەرە لاببرێن؟",
      "Remove them from this PC now?",
      "هل تريد إزالتها من هذا الحاسوب الآن؟"}},
    {Text::HostWhatRemoving,
     {"ئەو بەرنامانەی کاریان پێدەکەن دەوەستێنرێن، بەشەکان لادەبرێن و فایلەکانیان لە قەرەنتینەدا دەپارێزرێن؛ Explorer دووبارە فایلە شاراوەکان پیشان دەدات. گەڕاندنەوە هەمووی دەگەڕێنێتەوە.",
      "The programs running them are ended, the entries removed and their files kept in the quarantine; Explorer shows hidden files again. Undo puts it all back.",
      "ستُوقف البرامج التي تشغّلها، وتُزال العناصر وتُحفظ ملفاتها في الحجر؛ وسيعرض Explorer الملفات المخفية من جديد. ويمكن للتراجع أن يعيد كل شيء."}},
    {Text::HostNothingToRemove,
     {"هیچ شتێک نییە بۆ لابردن.",
      "Nothing to remove.",
      "لا يوجد ما يمكن إزالته."}},
    {Text::HostNothingRemoved,
     {"هیچ شتێک لانەبرا.",
      "Nothing was removed.",
      "لم تتم إزالة أي شيء."}},
    {Text::HostDone,
     {"ئەوەی لەم کۆمپیوتەرەدا کرا:",
      "Done on this PC:",
      "ما تم على هذا الحاسوب:"}},
    {Text::HostUndoPutsBack,
     {"گەڕاندنەوە هەمووی دەگەڕێنێتەوە.",
      "Undo puts it all back.",
      "يمكن للتراجع أن يعيد كل شيء."}},
    {Text::HostLeftForAdmin,
     {"وەک خۆیان جێهێڵران، چونکە تەنها بەڕێوەبەر دەتوانێت بیانگۆڕێت (drivemend وەک بەڕێوەبەر بکەرەوە):",
      "Left as they are, since only an administrator may change them (start drivemend as administrator):",
      "تُركت كما هي، لأن المسؤول وحده يستطيع تغييرها (شغّل drivemend بصلاحيات المسؤول):"}},
    {Text::HostNotRemoved,
     {"لانەبران:",
      "Not removed:",
      "لم تُزل:"}},
    {Text::HostAndMore,
     {"... و %1ی تر",
      "... and %1 more",
      "... و%1 غيرها"}},
    {Text::OfferArrivals,
     {"پێشنیاری پشکنینی فلاشەکان بکە کاتێک دەخرێنە ناو کۆمپیوتەرەکە",
      "Offer to scan drives as they are plugged in",
      "اعرض فحص الأقراص فور توصيلها"}},
    {Text::OfferQuestion,
     {"ئەو فلاشەی ئێستا خرایە ناو کۆمپیوتەرەکە بپشکنرێت: %1 (%2)؟",
      "Scan the drive %1 (%2) that was just plugged in?",
      "هل تريد فحص القرص %1 (%2) الذي وُصّل للتو؟"}},
    {Text::OfferNotSaved,
     {"ئەم ڕێکخستنە لە drivemend.conf پاشەکەوت نەکرا؛ تا داخستنی بەرنامەکە دەمێنێتەوە.",
      "The setting could not be saved in drivemend.conf; it holds until the program ends.",
      "تعذّر حفظ هذا الإعداد في drivemend.conf؛ وسيبقى ساريًا حتى يُغلق البرنامج."}},
};

// A row out of its place would give one text for another.
constexpr bool rowsInOrder() {
  // Title is at 0, DoneMessage at 1 and DoneTitle at 2. If the last two rows changed places, index
  // 1 would hold id 2 and the check would return false there.
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  return true;
}
// Turns a misplaced, doubled or skipped row into a build error, since after any of these some id
// no longer equals its index.
static_assert(rowsInOrder(), "the rows of kRows follow the order of Text");
// The order check cannot notice rows missing from the end, because those that remain still match
// their indexes; the count does. OfferNotSaved stands here for the last id, so when another text
// becomes the last one, name that one instead.
static_assert(std::size(kRows) == static_cast<std::size_t>(Text::OfferNotSaved) + 1, "every Text has its row");

// What the program knows of a language besides its texts.
struct LanguageFacts {
  // Written in the language itself, so that its readers recognise it whatever language is showing.
  std::string_view name;
  // The form kept in the settings. Changing a code would make choices saved under the old one
  // unknown, and loadLanguage would then return the default.
  std::string_view code;
  bool rightToLeft;
};

// The entries follow the order of Language, like the words in a Row: Kurdish, English, Arabic. A
// new language needs an entry here and a word in every row, both at the same position.
constexpr std::array<LanguageFacts, kLanguages.size()> kFacts{{
    {"کوردی", "ckb", true},
    {"English", "en", false},
    {"العربية", "ar", true},
}};

constexpr std::string_view kSettingKey = "language";

// The one place where a language becomes an index, shared by the words of kRows and the entries of
// kFacts, so the two have to keep the same order.
std::size_t column(Language language) { return static_cast<std::size_t>(language); }

}  // namespace

// Both indexes are used unchecked, so id and language must be declared enumerators. UndoLast in
// English, for example, is row 9, column 1: "Undo last %1 of %2". The view points at a string
// literal and stays valid for the whole run.
std::string_view text(Text id, Language language) { return kRows[static_cast<std::size_t>(id)].words[column(language)]; }

std::string_view languageName(Language language) { return kFacts[column(language)].name; }
std::string_view languageCode(Language language) { return kFacts[column(language)].code; }
bool readsRightToLeft(Language language) { return kFacts[column(language)].rightToLeft; }

// Matches the whole code exactly, case included: "ckb" finds Kurdish, while "EN" or an empty code
// finds nothing. The caller decides what an unknown code means.
std::optional<Language> languageOfCode(std::string_view code) {
  for (Language language : kLanguages)
    if (languageCode(language) == code) return language;
  return std::nullopt;
}

// Always yields a usable language and reports no error. Nothing is written back, so an unknown
// code stays in the settings until storeLanguage replaces it.
Language loadLanguage(FileSystem& fs, const Environment& env) {
  const std::optional<std::string> code = readSetting(fs, env, kSettingKey);
  if (!code) return kDefaultLanguage;
  // A code that is present but unknown, such as "fr", ends in the same default as a missing one.
  return languageOfCode(*code).value_or(kDefaultLanguage);
}

// Saves the code rather than the enum's number, so reordering Language does not change what a
// saved choice means. The caller gets storeSetting's status and has to handle a failed save
// itself.
Status storeLanguage(FileSystem& fs, const Environment& env, Language language) {
  return storeSetting(fs, env, kSettingKey, languageCode(language));
}

}  // namespace drivemend::ui
