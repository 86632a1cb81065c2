/*
 * Ties picture names to their kind and language. A name may end in a dot and a language code:
 * pictureKind() looks up the part before it, pictureLanguage() reads the code, and
 * pleaseWaitPicture() builds such a name.
 */
#include "drivemend/ui/artwork.h"

#include <utility>

namespace drivemend::ui {

namespace {

// The name without its language: "please-wait" of "please-wait.ar".
std::string_view bareName(std::string_view name) {
  const auto dot = name.rfind('.');
  // Only a known language code is cut off; with any other ending the name stays whole and matches
  // nothing in the table.
  if (dot == std::string_view::npos || !languageOfCode(name.substr(dot + 1))) return name;
  return name.substr(0, dot);
}

}  // namespace

Language pictureLanguage(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return kDefaultLanguage;
  return languageOfCode(name.substr(dot + 1)).value_or(kDefaultLanguage);
}

std::string pleaseWaitPicture(Language language) { return "please-wait." + std::string(languageCode(language)); }

std::optional<PictureKind> pictureKind(std::string_view fullName) {
  // So "please-wait.ar" passes, while "icon.ar" is cut to "icon", differs from the full name and
  // is refused.
  const std::string_view name = bareName(fullName);
  // Only the pictures that write words come in languages.
  if (name != fullName && name != "please-wait") return std::nullopt;
  static constexpr std::pair<std::string_view, PictureKind> kNames[] = {
      {"skin", PictureKind::Skin},
      {"skin-right", PictureKind::SkinRight},
      {"banner", PictureKind::Banner},
      {"please-wait", PictureKind::PleaseWait},
      {"drive-hdd", PictureKind::DriveHdd},
      {"drive-cd", PictureKind::DriveCd},
      {"drive-removable", PictureKind::DriveRemovable},
      {"icon", PictureKind::Icon},
  };
  for (const auto& [word, kind] : kNames)
    if (word == name) return kind;
  return std::nullopt;
}

}  // namespace drivemend::ui
