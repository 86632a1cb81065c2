#include "drivemend/ui/artwork.h"

#include <utility>

namespace drivemend::ui {

std::optional<PictureKind> pictureKind(std::string_view name) {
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
