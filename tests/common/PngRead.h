// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading PNG files in the tests, two ways:
// - ReadRgb decodes any PNG to 8-bit RGB through libpng, for comparing pictures with
//   what other readers decode from the real editors' files (link PNG::PNG);
// - Read takes an 8-bit indexed PNG apart by hand, the pixel data inflated with
//   zlib, so that what the program writes through libpng is read back without it
//   (link ZLIB::ZLIB). It takes only what the program writes (no interlacing, filter
//   type 0 on every row) and says why it refuses anything else.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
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

// ---------------------------------------------------------------- indexed, by hand


struct TIndexedPng {
  bool Ok = false;
  std::string Error;
  int Width = 0, Height = 0;
  std::vector<uint32_t> Palette;  // colour values: red in the low byte
  std::vector<uint8_t> Indices;   // Width * Height, top row first
};

inline uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

inline TIndexedPng Read(const std::vector<uint8_t>& Bytes) {
  TIndexedPng png;
  auto fail = [&png](const std::string& why) {
    png.Error = why;
    return png;
  };
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (Bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, Bytes.begin())) return fail("no PNG signature");
  std::vector<uint8_t> compressed;
  bool ended = false;
  for (size_t at = 8; at + 12 <= Bytes.size() && !ended;) {
    const uint32_t length = Be32(Bytes, at);
    const std::string type(Bytes.begin() + static_cast<long>(at) + 4, Bytes.begin() + static_cast<long>(at) + 8);
    if (at + 12 + length > Bytes.size()) return fail("chunk " + type + " runs past the end");
    const size_t data = at + 8;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, Bytes.data() + at + 4, length + 4));
    if (crc != Be32(Bytes, data + length)) return fail("bad CRC in " + type);
    if (type == "IHDR") {
      png.Width = static_cast<int>(Be32(Bytes, data));
      png.Height = static_cast<int>(Be32(Bytes, data + 4));
      if (Bytes[data + 8] != 8 || Bytes[data + 9] != 3) return fail("not 8-bit indexed");
      if (Bytes[data + 12] != 0) return fail("interlaced");
    } else if (type == "PLTE") {
      for (uint32_t i = 0; i + 3 <= length; i += 3)
        png.Palette.push_back(uint32_t{Bytes[data + i]} | uint32_t{Bytes[data + i + 1]} << 8 |
                              uint32_t{Bytes[data + i + 2]} << 16);
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), Bytes.begin() + static_cast<long>(data),
                        Bytes.begin() + static_cast<long>(data + length));
    } else if (type == "IEND") {
      ended = true;
    }
    at = data + length + 4;
  }
  if (!ended) return fail("no IEND");
  if (png.Width <= 0 || png.Height <= 0) return fail("no IHDR");
  const size_t stride = static_cast<size_t>(png.Width) + 1;  // the filter byte, then the indices
  std::vector<uint8_t> raw(stride * static_cast<size_t>(png.Height) + 1);
  uLongf rawLength = raw.size();
  if (uncompress(raw.data(), &rawLength, compressed.data(), compressed.size()) != Z_OK) return fail("bad zlib data");
  if (rawLength != raw.size() - 1) return fail("wrong amount of pixel data");
  for (int y = 0; y < png.Height; ++y) {
    const uint8_t* row = raw.data() + static_cast<size_t>(y) * stride;
    if (row[0] != 0) return fail("a row with a filter");
    png.Indices.insert(png.Indices.end(), row + 1, row + stride);
  }
  png.Ok = true;
  return png;
}

}  // namespace pngread
