// make_seeds DIR: writes a few small BMP files to DIR as the loader fuzzer's seeds:
// valid pictures and the usual ways a file goes wrong.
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
