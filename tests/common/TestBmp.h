// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds BMP files byte by byte for tests: a valid 320 x 400 8-bit picture by
// default, with every header field open to change so that malformed files can be
// made inline. Header-only, no test framework needed.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace testbmp {

struct Fields {
  uint16_t bfType = 0x4D42;
  uint32_t bfSize = 129078;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  // Where the pixels start; unset, where Build writes them (1078 with the defaults).
  std::optional<uint32_t> bfOffBits;
  uint32_t biSize = 40;
  int32_t biWidth = 320;
  int32_t biHeight = 400;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 8;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 128000;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 256;
  uint32_t biClrImportant = 0;
  // Bytes written after the 40 bytes above, for the longer info headers (biSize is
  // not changed to match).
  std::vector<uint8_t> infoExtra;
  // Palette entries as written (blue, green, red, reserved in a little-endian word);
  // as many as given are written, whatever biClrUsed says.
  std::vector<uint32_t> palette = std::vector<uint32_t>(256, 0);
  // Pixel indices in file order (bottom row first), or an RLE8 stream; as many as
  // given are written.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(128000, 0);
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline std::vector<uint8_t> Build(const Fields& s) {
  std::vector<uint8_t> out;
  out.reserve(54 + 4 * s.palette.size() + s.pixels.size());
  Put16(out, s.bfType);
  Put32(out, s.bfSize);
  Put16(out, s.bfReserved1);
  Put16(out, s.bfReserved2);
  Put32(out, s.bfOffBits.value_or(static_cast<uint32_t>(54 + s.infoExtra.size() + 4 * s.palette.size())));
  Put32(out, s.biSize);
  Put32(out, static_cast<uint32_t>(s.biWidth));
  Put32(out, static_cast<uint32_t>(s.biHeight));
  Put16(out, s.biPlanes);
  Put16(out, s.biBitCount);
  Put32(out, s.biCompression);
  Put32(out, s.biSizeImage);
  Put32(out, static_cast<uint32_t>(s.biXPelsPerMeter));
  Put32(out, static_cast<uint32_t>(s.biYPelsPerMeter));
  Put32(out, s.biClrUsed);
  Put32(out, s.biClrImportant);
  out.insert(out.end(), s.infoExtra.begin(), s.infoExtra.end());
  for (uint32_t q : s.palette) Put32(out, q);
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

// The colour value (red in the low byte) of column x of screen row y in a file
// written by a save: palette at 54, pixels at 1078, bottom row first.
inline uint32_t SavedColourAt(const std::vector<uint8_t>& file, int x, int y) {
  const size_t index = file.at(1078 + static_cast<size_t>(399 - y) * 320 + static_cast<size_t>(x));
  const uint8_t* entry = file.data() + 54 + 4 * index;  // blue, green, red
  return entry[2] | entry[1] << 8 | entry[0] << 16;
}

// A picture whose pixels cycle through the given file indices, each palette entry
// n holding the quad (n, n+1, n+2, 0) so colours are distinct and recognisable.
inline Fields Cycling(const std::vector<uint8_t>& indices) {
  Fields s;
  for (uint32_t n = 0; n < 256; ++n) s.palette[n] = (n & 0xFF) | (((n + 1) & 0xFF) << 8) | (((n + 2) & 0xFF) << 16);
  for (size_t p = 0; p < s.pixels.size(); ++p) s.pixels[p] = indices[p % indices.size()];
  return s;
}

}  // namespace testbmp
