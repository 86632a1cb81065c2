#include "drivemend/ui/texts.h"

#include <string>

#include "drivemend/core/settings.h"

namespace drivemend::ui {

namespace {

struct Row {
  Text id;
  // Kurdish, English, Arabic: the order of Language.
  std::array<std::string_view, kLanguages.size()> words;
};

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
};

// A row out of its place would give one text for another.
constexpr bool rowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  return true;
}
static_assert(rowsInOrder(), "the rows of kRows follow the order of Text");
static_assert(std::size(kRows) == static_cast<std::size_t>(Text::RunCutShort) + 1, "every Text has its row");

struct LanguageFacts {
  std::string_view name;
  std::string_view code;
  bool rightToLeft;
};

constexpr std::array<LanguageFacts, kLanguages.size()> kFacts{{
    {"کوردی", "ckb", true},
    {"English", "en", false},
    {"العربية", "ar", true},
}};

constexpr std::string_view kSettingKey = "language";

std::size_t column(Language language) { return static_cast<std::size_t>(language); }

}  // namespace

std::string_view text(Text id, Language language) { return kRows[static_cast<std::size_t>(id)].words[column(language)]; }

std::string_view languageName(Language language) { return kFacts[column(language)].name; }
std::string_view languageCode(Language language) { return kFacts[column(language)].code; }
bool readsRightToLeft(Language language) { return kFacts[column(language)].rightToLeft; }

std::optional<Language> languageOfCode(std::string_view code) {
  for (Language language : kLanguages)
    if (languageCode(language) == code) return language;
  return std::nullopt;
}

Language loadLanguage(FileSystem& fs, const Environment& env) {
  const std::optional<std::string> code = readSetting(fs, env, kSettingKey);
  if (!code) return kDefaultLanguage;
  return languageOfCode(*code).value_or(kDefaultLanguage);
}

Status storeLanguage(FileSystem& fs, const Environment& env, Language language) {
  return storeSetting(fs, env, kSettingKey, languageCode(language));
}

}  // namespace drivemend::ui
