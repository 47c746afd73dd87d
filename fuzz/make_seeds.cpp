// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// make_seeds DIR: writes a few small BMP files to DIR as the loader fuzzer's seeds:
// valid pictures (uncompressed and RLE8, with the info headers writers use) and the
// usual ways a file goes wrong.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/TestBmp.h"

namespace {

// Entry n: blue n, green 255 - n, red n * 7.
std::vector<uint32_t> Palette(size_t entries) {
  std::vector<uint32_t> palette(entries);
  for (size_t n = 0; n < entries; ++n)
    palette[n] = (n & 0xFF) | ((255 - n) & 0xFF) << 8 | ((n * 7) & 0xFF) << 16;
  return palette;
}

// Rows rows of 320 pixels; row j holds the indices (x * step + j) mod 256.
std::vector<uint8_t> Pixels(int rows, int step) {
  std::vector<uint8_t> pixels;
  for (int j = 0; j < rows; ++j)
    for (int x = 0; x < 320; ++x) pixels.push_back(static_cast<uint8_t>(x * step + j));
  return pixels;
}

testbmp::Fields Picture(uint16_t bitCount, int32_t width, int32_t height, uint32_t clrUsed, size_t entries, int rows,
                        int step) {
  testbmp::Fields f;
  f.biBitCount = bitCount;
  f.biWidth = width;
  f.biHeight = height;
  f.biClrUsed = clrUsed;
  f.palette = Palette(entries);
  f.pixels = Pixels(rows, step);
  return f;
}

// An RLE8 stream: on every row a run, an absolute run padded to an even length and
// a run to the row's end; a delta over some rows; row ends; the end of the picture.
std::vector<uint8_t> Rle8Stream(int rows) {
  std::vector<uint8_t> stream;
  for (int j = 0; j < rows; ++j) {
    const auto v = static_cast<uint8_t>(j);
    stream.insert(stream.end(), {160, v, 0, 5, 1, 2, 3, 4, 5, 0, 155, static_cast<uint8_t>(v + 7), 0, 0});
    if (j == 100) stream.insert(stream.end(), {0, 2, 10, 20});
  }
  stream.insert(stream.end(), {0, 1});
  return stream;
}

testbmp::Fields Rle8(uint32_t infoSize, int rows) {
  testbmp::Fields f = Picture(8, 320, 400, 0, 256, 0, 0);
  f.biSize = infoSize;
  f.infoExtra.assign(infoSize - 40, 0);
  f.biCompression = 1;
  f.pixels = Rle8Stream(rows);
  f.biSizeImage = static_cast<uint32_t>(f.pixels.size());
  return f;
}

testbmp::Fields V5(uint32_t clrUsed) {
  testbmp::Fields f = Picture(8, 320, 400, clrUsed, clrUsed == 0 ? 256 : clrUsed, 400, 3);
  f.biSize = 124;
  f.infoExtra.assign(84, 0);
  return f;
}

// An OS/2 core header: 16-bit width and height, planes and bit count.
testbmp::Fields Os2() {
  testbmp::Fields f = Picture(8, 320, 400, 0, 192, 400, 1);
  f.biSize = 12;
  f.biWidth = 320 | 400 << 16;
  f.biHeight = 1 | 8 << 16;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  struct TSeed {
    const char* name;
    testbmp::Fields fields;
    size_t cut = 0;  // keep only this many bytes when not 0
  };
  const TSeed seeds[] = {
      {"all-colours.bmp", Picture(8, 320, 400, 256, 256, 400, 1)},
      {"one-colour.bmp", Picture(8, 320, 400, 0, 256, 400, 0)},
      {"sixteen-entries.bmp", Picture(8, 320, 400, 16, 16, 400, 5)},
      {"long-palette-short-pixels.bmp", Picture(8, 320, 400, 300, 300, 4, 3)},
      {"short-pixels.bmp", Picture(8, 320, 400, 256, 256, 8, 2)},
      {"short-palette.bmp", Picture(8, 320, 400, 256, 20, 0, 0)},
      {"true-colour.bmp", Picture(24, 320, 400, 0, 0, 0, 0)},
      {"wide.bmp", Picture(8, 321, 400, 256, 0, 0, 0)},
      {"top-down.bmp", Picture(8, 320, -400, 256, 0, 0, 0)},
      {"cut-header.bmp", Picture(8, 320, 400, 256, 0, 0, 0), 30},
      {"rle8.bmp", Rle8(40, 400)},
      {"rle8-short.bmp", Rle8(40, 150)},
      {"rle8-v5.bmp", Rle8(124, 400)},
      {"v5.bmp", V5(0)},
      {"v5-short-palette.bmp", V5(200)},
      {"os2.bmp", Os2()},
  };
  for (const TSeed& seed : seeds) {
    std::vector<uint8_t> bytes = testbmp::Build(seed.fields);
    if (seed.cut != 0) bytes.resize(seed.cut);
    if (!testbmp::WriteFile(dir + "/" + seed.name, bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), seed.name);
      return 1;
    }
  }
  return 0;
}
