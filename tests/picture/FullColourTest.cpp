// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Full-colour pictures decode to the same RGBA whatever form holds them: the
// fixtures' PNG and BMP agree, and the same pixels written as 16 and 32-bit BMP (with
// and without bit fields) and as 16-bit and grey PNG come back as written.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/FullColour.h"
#include "tests/common/TestBmp.h"

namespace {

std::string Fixture(const std::string& Name) { return std::string(MIRELU_FIXTURES) + "/any-picture/" + Name; }

TRgbaPicture Decoded(const std::vector<uint8_t>& Bytes) {
  TRgbaPicture picture;
  EXPECT_EQ(DecodeFullColour(Bytes, picture), TLoadResult::Loaded);
  return picture;
}

const TRgbaPicture& Source() {
  static const TRgbaPicture source = Decoded(testbmp::ReadFile(Fixture("fullcolour-24bit.bmp")));
  return source;
}

TEST(FullColour, ThePngAndTheBmpOfOnePictureAgreeWhereItIsOpaque) {
  const TRgbaPicture png = Decoded(testbmp::ReadFile(Fixture("fullcolour-rgba.png")));
  const TRgbaPicture& bmp = Source();
  ASSERT_EQ(png.Rgba.size(), kRgbaBytes);
  ASSERT_EQ(bmp.Rgba.size(), kRgbaBytes);
  int opaque = 0, transparent = 0, differing = 0;
  for (size_t p = 0; p < kPixelCount; ++p) {
    const uint8_t* a = &png.Rgba[p * 4];
    const uint8_t* b = &bmp.Rgba[p * 4];
    EXPECT_EQ(b[3], 255);
    if (a[3] == 255) {
      ++opaque;
      differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    } else if (a[3] == 0) {
      ++transparent;
    }
  }
  EXPECT_EQ(differing, 0);
  // The picture has both: an opaque ellipse on a clear ground.
  EXPECT_GT(opaque, kPixelCount / 4);
  EXPECT_GT(transparent, kPixelCount / 10);
  // The top-left corner is outside the ellipse, and PNG rows come bottom row first.
  EXPECT_EQ(png.Rgba[ScreenPixelIndex(0, 0) * 4 + 3], 0);
}

// ---------------------------------------------------------------- BMP forms

struct BmpForm {
  const char* Name;
  uint16_t BitCount;
  uint32_t Compression;
  uint32_t InfoSize;                 // 40: masks after the header; 108: in it, alpha too
  std::array<uint32_t, 4> Masks;     // red, green, blue, alpha (alpha only in a long header)
  bool TopDown;
  bool NoOffBits = false;            // bfOffBits 0: the pixels follow the headers and masks
};

// The word a pixel is written as under Masks: each channel's top bits.
uint32_t Pack(const uint8_t* Rgba, const std::array<uint32_t, 4>& Masks) {
  uint32_t word = 0;
  for (int c = 0; c < 4; ++c) {
    const uint32_t mask = Masks[c];
    if (!mask) continue;
    const int shift = __builtin_ctz(mask);
    const int bits = __builtin_popcount(mask);
    word |= (uint32_t{Rgba[c]} >> (8 - bits)) << shift;
  }
  return word;
}

// The channel value a reader gets back from the top Bits bits of Value.
uint8_t Widened(uint8_t Value, int Bits) {
  const uint32_t top = Value >> (8 - Bits), max = (1u << Bits) - 1;
  return static_cast<uint8_t>((top * 255 + max / 2) / max);
}

std::vector<uint8_t> WriteBmp(const BmpForm& f, const TRgbaPicture& Picture) {
  testbmp::Fields s;
  s.biBitCount = f.BitCount;
  s.biCompression = f.Compression;
  s.biSize = f.InfoSize;
  s.biClrUsed = 0;
  s.biHeight = f.TopDown ? -kBmpHeight : kBmpHeight;
  s.palette.clear();
  std::vector<uint8_t> masks;
  for (int c = 0; c < 4; ++c) testbmp::Put32(masks, f.Masks[c]);
  if (f.InfoSize > 40) {
    s.infoExtra = masks;
    s.infoExtra.resize(f.InfoSize - 40, 0);
  } else if (f.Compression != 0) {
    // the colour masks after the header, and the alpha mask too for ALPHABITFIELDS (6)
    s.infoExtra.assign(masks.begin(), masks.begin() + (f.Compression == 6 ? 16 : 12));
  }
  s.bfOffBits = f.NoOffBits ? 0 : 14 + f.InfoSize + (f.InfoSize == 40 ? s.infoExtra.size() : 0);
  const size_t bytes = f.BitCount / 8;
  const size_t stride = (kBmpWidth * bytes + 3) & ~size_t{3};
  s.pixels.assign(stride * kBmpHeight, 0);
  for (int j = 0; j < kBmpHeight; ++j) {
    const int fileRow = f.TopDown ? kBmpHeight - 1 - j : j;
    for (int x = 0; x < kBmpWidth; ++x) {
      const uint32_t word = Pack(&Picture.Rgba[(size_t(j) * kBmpWidth + x) * 4], f.Masks);
      for (size_t b = 0; b < bytes; ++b) s.pixels[fileRow * stride + x * bytes + b] = uint8_t(word >> (8 * b));
    }
  }
  return testbmp::Build(s);
}

class BmpFormTest : public ::testing::TestWithParam<BmpForm> {};

TEST_P(BmpFormTest, DecodesToThePixelsWritten) {
  const BmpForm& f = GetParam();
  // The fixture's pixels, with an alpha ramp for the forms that carry alpha.
  TRgbaPicture source = Source();
  for (size_t p = 0; p < kPixelCount; ++p) source.Rgba[p * 4 + 3] = static_cast<uint8_t>(p * 7);
  const TRgbaPicture decoded = Decoded(WriteBmp(f, source));
  ASSERT_EQ(decoded.Rgba.size(), kRgbaBytes);
  int differing = 0;
  for (size_t p = 0; p < kPixelCount && differing < 5; ++p) {
    for (int c = 0; c < 4; ++c) {
      const int bits = __builtin_popcount(f.Masks[c]);
      const uint8_t expected = bits ? Widened(source.Rgba[p * 4 + c], bits) : 255;
      if (decoded.Rgba[p * 4 + c] != expected) {
        ADD_FAILURE() << "pixel " << p << " channel " << c << ": " << int(decoded.Rgba[p * 4 + c]) << " for "
                      << int(expected);
        ++differing;
      }
    }
  }
}

constexpr std::array<uint32_t, 4> k555 = {0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<uint32_t, 4> k565 = {0xF800, 0x07E0, 0x001F, 0};
constexpr std::array<uint32_t, 4> k888 = {0xFF0000, 0x00FF00, 0x0000FF, 0};
constexpr std::array<uint32_t, 4> k8888Bgra = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};

INSTANTIATE_TEST_SUITE_P(
    FullColour, BmpFormTest,
    ::testing::Values(BmpForm{"rgb16", 16, 0, 40, k555, false}, BmpForm{"bitfields565", 16, 3, 40, k565, false},
                      BmpForm{"rgb24", 24, 0, 40, k888, false}, BmpForm{"rgb24topdown", 24, 0, 40, k888, true},
                      BmpForm{"rgb32", 32, 0, 40, k888, false},
                      BmpForm{"v4bitfields32alpha", 32, 3, 108, k8888Bgra, false},
                      BmpForm{"alphabitfields32", 32, 6, 40, k8888Bgra, false},
                      // the masks in a V2 (52 bytes: colours) and a V3 header (56: alpha too)
                      BmpForm{"v2bitfields565", 16, 3, 52, k565, false},
                      BmpForm{"v3bitfields32alpha", 32, 3, 56, k8888Bgra, false},
                      BmpForm{"bitfields565NoOffBits", 16, 3, 40, k565, false, true},
                      BmpForm{"v3bitfields32NoOffBits", 32, 3, 56, k8888Bgra, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Refusal {
  const char* Name;
  testbmp::Fields Fields;
  TLoadResult Result;
};

testbmp::Fields Rgb24() {
  testbmp::Fields s;
  s.biBitCount = 24;
  s.palette.clear();
  s.bfOffBits = 54;
  s.pixels.assign(size_t{kPixelCount} * 3, 0x80);
  return s;
}

class RefusedBmp : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedBmp, NamesItsReason) {
  TRgbaPicture picture;
  EXPECT_EQ(DecodeFullColour(testbmp::Build(GetParam().Fields), picture), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(FullColour, RefusedBmp,
                         ::testing::Values(Refusal{"wide", [] { auto s = Rgb24(); s.biWidth = 321; return s; }(),
                                                   TLoadResult::BadWidth},
                                           Refusal{"tall", [] { auto s = Rgb24(); s.biHeight = 401; return s; }(),
                                                   TLoadResult::BadHeight},
                                           Refusal{"indexed", testbmp::Fields{}, TLoadResult::Not256Colors},
                                           // a full-colour BMP of a kind this reader does not take
                                           Refusal{"rle24", [] { auto s = Rgb24(); s.biCompression = 1; return s; }(),
                                                   TLoadResult::FullColourUnreadable},
                                           Refusal{"core header", [] { auto s = Rgb24(); s.biSize = 12; return s; }(),
                                                   TLoadResult::FullColourUnreadable}),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST(FullColour, AShortBmpDecodesItsMissingPixelsAsBlack) {
  testbmp::Fields s = Rgb24();
  s.pixels.resize(kBmpWidth * 3 * 10);  // ten rows
  const TRgbaPicture decoded = Decoded(testbmp::Build(s));
  EXPECT_EQ(decoded.Rgba[0], 0x80);
  EXPECT_EQ(decoded.Rgba[(10 * kBmpWidth - 1) * 4], 0x80);
  EXPECT_EQ(decoded.Rgba[10 * kBmpWidth * 4], 0);
  EXPECT_EQ(decoded.Rgba[10 * kBmpWidth * 4 + 3], 255);
  EXPECT_TRUE(decoded.EndedEarly);
  // Every row there but the last one's last byte; then all of it (the last row needs
  // no padding after it).
  s.pixels.assign(size_t{kPixelCount} * 3 - 1, 0x80);
  EXPECT_TRUE(Decoded(testbmp::Build(s)).EndedEarly);
  s.pixels.push_back(0x80);
  EXPECT_FALSE(Decoded(testbmp::Build(s)).EndedEarly);
}

// ---------------------------------------------------------------- PNG forms

// A PNG of Source's pixels with ColourType, BitDepth and an sRGB chunk, written
// row by row with libpng: grey is taken from the green channel, and 16-bit samples
// are the 8-bit ones times 257 (so that they stand for the same value).
std::vector<uint8_t> WritePng(const TRgbaPicture& Source, int ColourType, int BitDepth) {
  std::vector<uint8_t> file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, kBmpWidth, kBmpHeight, BitDepth, ColourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  const bool colour = ColourType & PNG_COLOR_MASK_COLOR, alpha = ColourType & PNG_COLOR_MASK_ALPHA;
  std::vector<uint8_t> row;
  for (int y = 0; y < kBmpHeight; ++y) {
    row.clear();
    for (int x = 0; x < kBmpWidth; ++x) {
      const uint8_t* px = &Source.Rgba[size_t(ScreenPixelIndex(x, y)) * 4];
      std::vector<uint8_t> samples;
      if (colour) samples = {px[0], px[1], px[2]};
      else samples = {px[1]};
      if (alpha) samples.push_back(px[3]);
      for (uint8_t v : samples) {
        row.push_back(v);
        if (BitDepth == 16) row.push_back(v);  // v * 257, big-endian
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

struct PngForm {
  const char* Name;
  int ColourType;
  int BitDepth;
};

class PngFormTest : public ::testing::TestWithParam<PngForm> {};

TEST_P(PngFormTest, DecodesToThePixelsWritten) {
  const PngForm& f = GetParam();
  // The fixture's pixels; alpha, where the form has it, clear on every other row.
  TRgbaPicture source = Source();
  const bool alpha = f.ColourType & PNG_COLOR_MASK_ALPHA, colour = f.ColourType & PNG_COLOR_MASK_COLOR;
  for (size_t p = 0; p < kPixelCount; ++p) source.Rgba[p * 4 + 3] = alpha && (p / kBmpWidth) % 2 ? 0 : 255;
  const std::vector<uint8_t> png = WritePng(source, f.ColourType, f.BitDepth);
  ASSERT_FALSE(png.empty());
  const TRgbaPicture decoded = Decoded(png);
  ASSERT_EQ(decoded.Rgba.size(), kRgbaBytes);
  int differing = 0;
  for (size_t p = 0; p < kPixelCount && differing < 5; ++p) {
    const uint8_t* s = &source.Rgba[p * 4];
    const uint8_t* d = &decoded.Rgba[p * 4];
    const uint8_t expected[4] = {colour ? s[0] : s[1], s[1], colour ? s[2] : s[1], s[3]};
    // A clear pixel's colour is not kept (libpng gives it premultiplied: black).
    for (int c = s[3] ? 0 : 3; c < 4; ++c)
      if (d[c] != expected[c]) {
        ADD_FAILURE() << "pixel " << p << " channel " << c << ": " << int(d[c]) << " for " << int(expected[c]);
        ++differing;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(FullColour, PngFormTest,
                         ::testing::Values(PngForm{"rgb8", PNG_COLOR_TYPE_RGB, 8},
                                           PngForm{"rgba8", PNG_COLOR_TYPE_RGBA, 8},
                                           PngForm{"rgb16", PNG_COLOR_TYPE_RGB, 16},
                                           PngForm{"rgba16", PNG_COLOR_TYPE_RGBA, 16},
                                           PngForm{"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                                           PngForm{"grey16", PNG_COLOR_TYPE_GRAY, 16}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A PNG of 320 x Height pixels, all black and opaque.
std::vector<uint8_t> BlackPng(png_uint_32 Height) {
  std::vector<uint8_t> pixels(size_t{kBmpWidth} * Height * 4, 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kBmpWidth;
  image.height = Height;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> png(size);
  png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
  png.resize(size);
  return png;
}

TEST(FullColour, APngIsRefusedForItsSizeOrWhenItIsBroken) {
  TRgbaPicture picture;
  EXPECT_EQ(DecodeFullColour(BlackPng(kBmpHeight - 1), picture), TLoadResult::BadHeight);
  std::vector<uint8_t> png = BlackPng(kBmpHeight);
  EXPECT_EQ(DecodeFullColour(png, picture), TLoadResult::Loaded);
  png.resize(png.size() / 2);
  EXPECT_EQ(DecodeFullColour(png, picture), TLoadResult::FullColourEndedEarly);
  EXPECT_EQ(DecodeFullColour(std::vector<uint8_t>{0x89, 'P', 'N', 'G'}, picture), TLoadResult::Not256Colors);
}

}  // namespace
