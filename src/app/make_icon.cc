// Writes drivemend.ico, the icon of drivemend.exe's file, from the window
// icon the program draws (16 and 32 pixels, with their clear corners), so
// that Explorer shows the same folder and glass as the window and the task
// bar. Run under Wine when the artwork changes:
//   cmake --build build/windows --target make_icon
//   scripts/wine-env.sh wine build/windows/src/app/make_icon.exe src/app/drivemend.ico

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "drivemend/gui_win32/artwork.h"

namespace {

// The icon's colours, bottom row first, as an icon file keeps them.
std::vector<std::uint32_t> rowsOf(HICON icon, int size) {
  ICONINFO info{};
  GetIconInfo(icon, &info);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = size;
  bmi.bmiHeader.biHeight = size;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(size * size));
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(size), bits.data(), &bmi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bits;
}

template <typename T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUT.ico\n");
    return 2;
  }
  const int sizes[] = {16, 32};
  std::vector<std::string> images;
  for (int size : sizes) {
    std::string image;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = size;
    header.biHeight = size * 2;  // the colours and the mask below them
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    put(image, header);
    for (std::uint32_t pixel : rowsOf(drivemend::gui_win32::windowIcon(size), size)) put(image, pixel);
    // The mask: all opaque, the colours' alpha decides.
    const int maskRow = ((size + 31) / 32) * 4;
    image.append(static_cast<std::size_t>(maskRow * size), '\0');
    images.push_back(image);
  }
  std::string file;
  put<std::uint16_t>(file, 0);
  put<std::uint16_t>(file, 1);
  put<std::uint16_t>(file, static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    put<std::uint8_t>(file, static_cast<std::uint8_t>(sizes[i]));
    put<std::uint8_t>(file, static_cast<std::uint8_t>(sizes[i]));
    put<std::uint8_t>(file, 0);
    put<std::uint8_t>(file, 0);
    put<std::uint16_t>(file, 1);
    put<std::uint16_t>(file, 32);
    put<std::uint32_t>(file, static_cast<std::uint32_t>(images[i].size()));
    put<std::uint32_t>(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) file += image;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
