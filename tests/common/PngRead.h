#pragma once
// Reads a PNG file as 8-bit RGB through libpng, for comparing pictures with what
// other readers decode. Header-only; link PNG::PNG.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngread {

struct TRgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;  // rows top-down, three bytes a pixel
  // The colour at column x of screen row y as a colour value: red in the low byte.
  uint32_t ColourAt(int x, int y) const {
    const uint8_t* p = Rgb.data() + (static_cast<size_t>(y) * Width + x) * 3;
    return p[0] | p[1] << 8 | p[2] << 16;
  }
};

// False (Error set) when the file is not a readable PNG.
inline bool ReadRgb(const std::string& Path, TRgbImage& Image, std::string& Error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, Path.c_str())) {
    Error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  Image.Width = static_cast<int>(image.width);
  Image.Height = static_cast<int>(image.height);
  Image.Rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, Image.Rgb.data(), 0, nullptr)) {
    Error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace pngread
