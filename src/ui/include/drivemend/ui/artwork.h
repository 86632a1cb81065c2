#pragma once
// What the program's pictures are, for both windows' views to draw them
// alike: the words the models name them by, their sizes in pixels, and the
// shapes and colours the two drawings must agree on. How each is drawn
// (Qt's painter, GDI) stays with its view.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "drivemend/ui/scale.h"
#include "drivemend/ui/texts.h"

namespace drivemend::ui {

enum class PictureKind { Skin, SkinRight, Banner, PleaseWait, DriveHdd, DriveCd, DriveRemovable, Icon };

// The picture a model names ("skin", "drive-cd", ...); none for an
// unknown word or the empty one. A picture that writes words is named with
// the language's code after a dot ("please-wait.en"); without one it is in
// the default language.
std::optional<PictureKind> pictureKind(std::string_view name);
Language pictureLanguage(std::string_view name);
// The please-wait picture's name in that language.
std::string pleaseWaitPicture(Language language);

// The picture a model names, drawn by draw on first use and kept for the
// life of the process: every window of the program shows the same few,
// and a toolkit's images must not be freed after the toolkit has gone
// (Qt's pixmaps after the application object). None for an unknown word.
template <typename Image>
Image keptPicture(std::string_view name, Image (*draw)(PictureKind, Language)) {
  const std::optional<PictureKind> kind = pictureKind(name);
  if (!kind) return Image{};
  static auto* kept = new std::map<std::pair<PictureKind, Language>, Image>;
  const std::pair<PictureKind, Language> key{*kind, pictureLanguage(name)};
  if (auto it = kept->find(key); it != kept->end()) return it->second;
  Image drawn = draw(key.first, key.second);
  kept->emplace(key, drawn);
  return drawn;
}

namespace art {

struct Rgb {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
};

struct Size {
  int width;
  int height;
};

struct GridPoint {
  int x;
  int y;
};

inline constexpr Rgb kFrame{0x1E, 0x3A, 0x40};
inline constexpr Rgb kBody{0x8E, 0xB5, 0xBB};
inline constexpr Rgb kTab{0x5C, 0x96, 0xA7};
// The drive list's own green, under the drive icons.
inline constexpr Rgb kListBack{0xE1, 0xFF, 0xA4};

// The skin is drawn at one size and cut or stretched by its picture box.
inline constexpr Size kSkin{807, 483};
inline constexpr int kStripHeight = 23;  // the title strip
inline constexpr PixelEdges kStatusStrip{6, 456, 800, 478};
// The right edge is the skin's own last columns: strip, frame and status
// strip end exactly where the full skin ends.
inline constexpr int kSkinRightWidth = 8;

inline constexpr Size kBanner{586, 26};
inline constexpr Size kPleaseWait{157, 42};
inline constexpr Size kDriveIcon{22, 13};

// The yellow folder of the window icon, on a grid of 32 units scaled to
// the size asked for: the back with its tab, and the front flap.
inline constexpr int kFolderGrid = 32;
inline constexpr std::array<GridPoint, 8> kFolderBack{{{2, 8}, {11, 8}, {13, 5}, {22, 5}, {22, 8}, {28, 8}, {28, 26}, {2, 26}}};
inline constexpr std::array<GridPoint, 4> kFolderFlap{{{1, 12}, {29, 12}, {27, 27}, {3, 27}}};

}  // namespace art
}  // namespace drivemend::ui
