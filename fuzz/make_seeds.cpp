// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// make_seeds DIR: writes a few small BMP and PNG files to DIR as the readers' fuzzer
// seeds: valid pictures (BMP at 1, 4 and 8 bits, uncompressed, RLE4 and RLE8, with the
// info headers writers use, top-down rows; indexed and grey PNG, interlaced and with
// transparency; full-colour BMP at 16, 24 and 32 bits, with bit fields, and RGB, RGBA,
// grey with alpha and 16-bit PNG) and the usual ways a file goes wrong.
#include <png.h>

#include <csetjmp>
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

// Rows of 320 pixels packed at Bits bits: index (x / 3 + j) mod 2^Bits.
std::vector<uint8_t> Packed(int bits, int rows) {
  std::vector<uint8_t> data;
  for (int j = 0; j < rows; ++j)
    for (int x = 0; x < 320; x += 8 / bits) {
      uint8_t b = 0;
      for (int k = 0; k < 8 / bits; ++k)
        b = static_cast<uint8_t>(b | ((x + k) / 3 + j) % (1 << bits) << (8 - bits * (k + 1)));
      data.push_back(b);
    }
  return data;
}

testbmp::Fields FewerBits(uint16_t bits, int32_t height, int rows) {
  testbmp::Fields f = Picture(bits, 320, height, 0, size_t{1} << bits, 0, 0);
  f.pixels = Packed(bits, rows);
  return f;
}

// An RLE4 stream: on every row a run of two alternating indices, an absolute group
// of five (three bytes and a pad) and a run to the row's end; a delta; the end.
testbmp::Fields Rle4(int rows) {
  testbmp::Fields f = Picture(4, 320, 400, 16, 16, 0, 0);
  f.biCompression = 2;
  f.pixels.clear();
  for (int j = 0; j < rows; ++j) {
    const auto v = static_cast<uint8_t>(j & 15);
    f.pixels.insert(f.pixels.end(), {160, static_cast<uint8_t>(v << 4 | 3), 0, 5, 0x12, 0x34, 0x50, 0, 155, v, 0, 0});
    if (j == 50) f.pixels.insert(f.pixels.end(), {0, 2, 7, 3});
  }
  f.pixels.insert(f.pixels.end(), {0, 1});
  return f;
}

// A PNG file of ColourType and Depth, 320 x Height, the index (or grey level) of a
// pixel (x / 3 + y) at the depth; a palette of Entries, Clear entries of alpha 0.
struct TPngSeed {
  int colourType;
  int depth;
  int height;
  int entries;
  int clear;
  bool interlaced;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The PNG of Rows (each 320 pixels of S's colour type and depth), with Palette and
// Alpha (tRNS) when they are not empty.
std::vector<uint8_t> Encode(const TPngSeed& s, std::vector<png_bytep>& rows, const std::vector<png_color>& palette,
                            const std::vector<png_byte>& alpha) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, 320, static_cast<png_uint_32>(s.height), s.depth, s.colourType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  png_write_info(png, info);
  if (s.depth < 8) png_set_packing(png);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> Png(const TPngSeed& s) {
  std::vector<uint8_t> pixels(static_cast<size_t>(320 * s.height));
  std::vector<png_bytep> rows;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < 320; ++x) pixels[static_cast<size_t>(y * 320 + x)] = static_cast<uint8_t>((x / 3 + y) % (1 << s.depth));
    rows.push_back(pixels.data() + y * 320);
  }
  std::vector<png_color> palette;
  for (int n = 0; n < s.entries; ++n)
    palette.push_back({static_cast<png_byte>(n * 7), static_cast<png_byte>(255 - n), static_cast<png_byte>(n)});
  return Encode(s, rows, palette, std::vector<png_byte>(static_cast<size_t>(s.clear), 0));
}

// A full-colour BMP of BitCount bits, its pixels the bytes (x + 3 * j + k) of each
// row; Masks, when given, as bit fields: after a 40-byte header, or in a V5 header
// (with an alpha mask) when V5.
testbmp::Fields FullColourBmp(uint16_t bitCount, std::vector<uint32_t> masks, bool v5, int rows = 400) {
  testbmp::Fields f = Picture(bitCount, 320, 400, 0, 0, 0, 0);
  const size_t stride = (size_t{320} * bitCount / 8 + 3) & ~size_t{3};
  f.pixels.clear();
  for (int j = 0; j < rows; ++j)
    for (size_t k = 0; k < stride; ++k) f.pixels.push_back(static_cast<uint8_t>(k + 3 * j));
  f.biSizeImage = static_cast<uint32_t>(stride * 400);
  if (!masks.empty()) {
    f.biCompression = 3;
    if (v5) {
      f.biSize = 124;
      f.infoExtra.assign(84, 0);
    }
    for (size_t m = 0; m < masks.size(); ++m)
      for (int b = 0; b < 4; ++b) f.infoExtra.insert(f.infoExtra.begin() + static_cast<std::ptrdiff_t>(4 * m + b),
                                                     static_cast<uint8_t>(masks[m] >> (8 * b)));
    if (v5) f.infoExtra.resize(84);
  }
  return f;
}

// A full-colour PNG, 320 x 400, of ColourType at Depth bits a channel; every sample
// byte (x + 5 * y + c) of its row.
std::vector<uint8_t> FullColourPng(int colourType, int depth) {
  const int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : colourType == PNG_COLOR_TYPE_RGBA ? 4 : 2;
  const size_t rowBytes = size_t{320} * channels * depth / 8;
  std::vector<uint8_t> pixels(rowBytes * 400);
  std::vector<png_bytep> rows;
  for (int y = 0; y < 400; ++y) {
    for (size_t c = 0; c < rowBytes; ++c) pixels[y * rowBytes + c] = static_cast<uint8_t>(c + 5 * y);
    rows.push_back(pixels.data() + y * rowBytes);
  }
  return Encode({colourType, depth, 400, 0, 0, false}, rows, {}, {});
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
      {"one-bit.bmp", FewerBits(1, 400, 400)},
      {"two-bits.bmp", FewerBits(2, 400, 400)},
      {"four-bits.bmp", FewerBits(4, 400, 400)},
      {"four-bits-top-down.bmp", FewerBits(4, -400, 400)},
      {"four-bits-short.bmp", FewerBits(4, 400, 120)},
      {"rle4.bmp", Rle4(400)},
      {"rle4-short.bmp", Rle4(90)},
      {"rgb-16.bmp", FullColourBmp(16, {}, false)},
      {"bit-fields-565.bmp", FullColourBmp(16, {0xF800, 0x07E0, 0x001F}, false)},
      {"rgb-24-short.bmp", FullColourBmp(24, {}, false, 100)},
      {"rgb-32.bmp", FullColourBmp(32, {}, false)},
      {"rgba-32-v5.bmp", FullColourBmp(32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, true)},
  };
  for (const TSeed& seed : seeds) {
    std::vector<uint8_t> bytes = testbmp::Build(seed.fields);
    if (seed.cut != 0) bytes.resize(seed.cut);
    if (!testbmp::WriteFile(dir + "/" + seed.name, bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), seed.name);
      return 1;
    }
  }
  struct TPngFile {
    const char* name;
    TPngSeed seed;
    size_t cut = 0;  // keep only this many bytes when not 0
  };
  const TPngFile pngs[] = {
      {"indexed-8.png", {PNG_COLOR_TYPE_PALETTE, 8, 400, 256, 0, false}},
      {"indexed-4-clear.png", {PNG_COLOR_TYPE_PALETTE, 4, 400, 16, 3, false}},
      {"indexed-2.png", {PNG_COLOR_TYPE_PALETTE, 2, 400, 4, 0, false}},
      {"indexed-1-interlaced.png", {PNG_COLOR_TYPE_PALETTE, 1, 400, 2, 1, true}},
      {"grey-4.png", {PNG_COLOR_TYPE_GRAY, 4, 400, 0, 0, false}},
      {"grey-8-interlaced.png", {PNG_COLOR_TYPE_GRAY, 8, 400, 0, 0, true}},
      {"indexed-short.png", {PNG_COLOR_TYPE_PALETTE, 8, 400, 256, 0, false}, 2000},
      {"indexed-tall.png", {PNG_COLOR_TYPE_PALETTE, 8, 401, 256, 0, false}},
  };
  struct TFullColourPng {
    const char* name;
    int colourType;
    int depth;
  };
  const TFullColourPng fullColourPngs[] = {
      {"rgb-8.png", PNG_COLOR_TYPE_RGB, 8},
      {"rgba-8.png", PNG_COLOR_TYPE_RGBA, 8},
      {"rgb-16.png", PNG_COLOR_TYPE_RGB, 16},
      {"grey-alpha-8.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
  };
  for (const TFullColourPng& file : fullColourPngs) {
    const std::vector<uint8_t> bytes = FullColourPng(file.colourType, file.depth);
    if (bytes.empty() || !testbmp::WriteFile(dir + "/" + file.name, bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), file.name);
      return 1;
    }
  }
  for (const TPngFile& file : pngs) {
    std::vector<uint8_t> bytes = Png(file.seed);
    if (file.cut != 0 && file.cut < bytes.size()) bytes.resize(file.cut);
    if (bytes.empty() || !testbmp::WriteFile(dir + "/" + file.name, bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), file.name);
      return 1;
    }
  }
  return 0;
}
