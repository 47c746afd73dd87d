// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of fewer bits, run-length 4, top-down rows, PNG files and files that end
// early: what each loads to, decided by the content and not by the name.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

#include "picture/u256bmp.h"
#include "tests/common/AnyPicture.h"
#include "tests/common/PngRead.h"
#include "tests/common/RealBmp.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace {

// These texts are compared whole with Message, so a change of wording in the loader has to be made
// here too.
const std::string kNotAPicture = "Error!!BMP でも PNG でもありません";
const std::string kTooManyColors = "Error!!256色を超える画像です。リストの行に colors=256 を付けると減色して読み込みます";
const std::string kBadWidth = "Error!!画像の幅が320ドットではありません";
const std::string kBadHeight = "Error!!画像の高さが400ドットではありません";

std::unique_ptr<T256BmpObject> Parse(const std::vector<uint8_t>& bytes, const std::string& name = "p.bmp") {
  auto bmp = std::make_unique<T256BmpObject>();
  bmp->LoadFromBytes(bytes, name);
  return bmp;
}

// Entry n: red n, green 255 - n, blue n * 3.
uint32_t QuadAt(size_t n) {
  // Blue sits in the lowest byte, as in a BMP palette entry; QuadToColor turns this into the
  // picture's order with red lowest. Entry 1 is 0x01FE03. Entry 0 is pure green and not black, so
  // index 0 can be told from an index that has no entry.
  return static_cast<uint32_t>(((n * 3) & 0xFF) | ((255 - n) & 0xFF) << 8 | (n & 0xFF) << 16);
}
std::vector<uint32_t> Palette(size_t entries) {
  std::vector<uint32_t> palette(entries);
  for (size_t n = 0; n < entries; ++n) palette[n] = QuadAt(n);
  return palette;
}

// The index a test picture holds at column x of file row j, below Limit.
uint8_t IndexAt(int x, int j, int Limit) { return static_cast<uint8_t>((x / 3 + j * 7) % Limit); }

// The rows of IndexAt packed at Bits bits, the leftmost pixel in the highest bits;
// rows in file order: bottom row first unless TopDown.
std::vector<uint8_t> Packed(int Bits, bool TopDown) {
  std::vector<uint8_t> data;
  for (int r = 0; r < kBmpHeight; ++r) {
    // r counts rows as written, j as counted from the bottom of the picture. Top-down, the first
    // row written is j = 399, so both orders describe the same picture.
    const int j = TopDown ? kBmpHeight - 1 - r : r;
    // A row takes 320 * Bits / 8 bytes: 40, 80, 160 or 320. All are multiples of 4, so the padding
    // that BMP rows can need never arises.
    for (int x = 0; x < kBmpWidth; x += 8 / Bits) {
      uint8_t b = 0;
      for (int k = 0; k < 8 / Bits; ++k) b = static_cast<uint8_t>(b | IndexAt(x + k, j, 1 << Bits) << (8 - Bits * (k + 1)));
      data.push_back(b);
    }
  }
  return data;
}

// Every pixel (file position p = j * 320 + x) shows the colour Expected gives.
template <typename F>
::testing::AssertionResult ShowsColours(const T256BmpObject& bmp, F Expected) {
  // Colours are compared, not indices, since loading renumbers the indices to close the gaps left
  // by unused ones. The first wrong pixel ends the check, so a broken load gives one line and not
  // 128000.
  if (!bmp.Loaded) return ::testing::AssertionFailure() << "not loaded: " << bmp.Message;
  for (int p = 0; p < kPixelCount; ++p)
    if (bmp.Colors[bmp.Pixels[p]] != Expected(p))
      return ::testing::AssertionFailure() << "pixel " << p << ": " << std::hex << bmp.Colors[bmp.Pixels[p]]
                                           << " instead of " << Expected(p);
  return ::testing::AssertionSuccess();
}

// --- fewer bits and top-down rows ------------------------------------------------

struct DepthCase {
  const char* label;
  uint16_t bits;
  bool topDown;
  uint32_t clrUsed;  // 0: as many as the bits index
};
// GoogleTest prints a failing test's parameter through this; without it the struct would come out
// as raw bytes.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.label; }

class LoadDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(LoadDepth, IndicesBecomeTheSameIndicesInEightBits) {
  const DepthCase& c = GetParam();
  const int entries = c.clrUsed == 0 ? 1 << c.bits : static_cast<int>(c.clrUsed);
  testbmp::Fields fields;
  fields.biBitCount = c.bits;
  // A negative height is how a BMP header marks rows stored from the top down.
  fields.biHeight = c.topDown ? -kBmpHeight : kBmpHeight;
  fields.biClrUsed = c.clrUsed;
  fields.palette = Palette(static_cast<size_t>(entries));
  fields.bfOffBits = 0;  // no help: the pixels are found right after the palette
  fields.pixels = Packed(c.bits, c.topDown);
  auto bmp = Parse(testbmp::Build(fields));
  const int limit = 1 << c.bits;
  // The expected picture is the same for both row orders, as p counts from the bottom row. An
  // index without a palette entry shows as black, 0.
  EXPECT_TRUE(ShowsColours(*bmp, [&](int p) {
    const uint8_t index = IndexAt(p % kBmpWidth, p / kBmpWidth, limit);
    return index < entries ? QuadToColor(QuadAt(index)) : 0u;
  }));
  // NumColors counts indices in use, not colours: with the palette of 5 entries, indices 5 to 15
  // are all black and yet 16 are counted.
  EXPECT_EQ(bmp->NumColors, limit);
  EXPECT_FALSE(bmp->EndedEarly);
  EXPECT_EQ(bmp->Format, TPictureFormat::Bmp);
}

INSTANTIATE_TEST_SUITE_P(Depths, LoadDepth,
                         ::testing::Values(DepthCase{"One", 1, false, 0}, DepthCase{"Two", 2, false, 0},
                                           DepthCase{"Four", 4, false, 0}, DepthCase{"FourTopDown", 4, true, 0},
                                           DepthCase{"EightTopDown", 8, true, 0}, DepthCase{"OneTopDown", 1, true, 0},
                                           // 16 indices, 5 entries: the rest are black
                                           DepthCase{"FourShortPalette", 4, false, 5}),
                         [](const auto& info) { return std::string(info.param.label); });

// An index that stands only in the last pixel of each packed byte (x % 8 == 7 at one
// bit) is one of the picture's colours, as any other.
TEST(LoadDepthTest, AnIndexOnlyInTheLastPixelOfEachByteIsKept) {
  for (const uint16_t bits : {uint16_t{1}, uint16_t{2}, uint16_t{4}}) {
    SCOPED_TRACE(bits);
    const int perByte = 8 / bits;
    // As a whole byte this is 0x01, 0x03 or 0x0F: index 0 in every pixel but the last, which holds
    // the highest index.
    const uint8_t last = static_cast<uint8_t>((1 << bits) - 1);  // the highest index, in the low bits
    testbmp::Fields fields;
    fields.biBitCount = bits;
    fields.biClrUsed = 0;
    fields.palette = Palette(size_t{1} << bits);
    fields.bfOffBits = 0;
    fields.pixels.assign(size_t{kPixelCount} / perByte, last);
    auto bmp = Parse(testbmp::Build(fields));
    EXPECT_TRUE(ShowsColours(*bmp, [&](int p) { return QuadToColor(QuadAt(p % perByte == perByte - 1 ? last : 0)); }));
    EXPECT_EQ(bmp->NumColors, 2);
  }
}

// --- where the pixels start ---------------------------------------------------------

struct OffsetCase {
  const char* label;
  uint32_t gap;        // bytes between the palette and the pixels (a profile, say)
  int64_t offBits;     // relative to the pixels' real start; kBeyond: past the file
  bool readAtOffBits;  // otherwise right after the palette
};
constexpr int64_t kBeyond = 1 << 20;
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.label; }

class LoadPixelStart : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(LoadPixelStart, AtOffBitsWhenItLiesPastThePaletteAndInsideTheFile) {
  const OffsetCase& c = GetParam();
  testbmp::Fields fields = testbmp::Cycling({3, 9});
  fields.biClrUsed = 16;
  fields.palette.resize(16);
  // 54 bytes are the two BMP headers (14 + 40) and 64 the 16 palette entries of 4 bytes; the
  // pixels follow after the gap.
  const uint32_t pixelsAt = 54 + 64 + c.gap;
  // The gap holds index 5 throughout: read from there, the picture shows it.
  std::vector<uint8_t> file = testbmp::Build(fields);
  file.insert(file.begin() + 54 + 64, c.gap, 5);
  const int64_t offBits = c.offBits == kBeyond ? static_cast<int64_t>(file.size()) : pixelsAt + c.offBits;
  // The offset field lies at bytes 10 to 13, low byte first. It is patched after the gap goes in,
  // because in one case it depends on the file's final size.
  for (int k = 0; k < 4; ++k) file[static_cast<size_t>(10 + k)] = static_cast<uint8_t>(offBits >> (8 * k));
  auto bmp = Parse(file);
  ASSERT_TRUE(bmp->Loaded);
  // An unusable offset is dropped in favour of byte 118, right behind the palette; nothing is
  // refused. With the gap of 200 the picture then begins with 200 pixels of index 5.
  const uint32_t start = c.readAtOffBits ? static_cast<uint32_t>(offBits) : 54 + 64;
  EXPECT_TRUE(ShowsColours(*bmp, [&](int p) {
    const size_t at = start + static_cast<size_t>(p);
    return QuadToColor(fields.palette[at < file.size() ? file[at] : 0]);
  }));
}

// With the gap of 200 the pixels really start at byte 318. Minus 100 gives 218, past the palette's
// end at 118, and is followed. Minus 210 gives 108, inside the palette, and minus 318 gives 0:
// both are ignored. So is an offset equal to the file size, which leaves no byte to read.
INSTANTIATE_TEST_SUITE_P(
    Offsets, LoadPixelStart,
    ::testing::Values(OffsetCase{"GapBeforeThePixels", 200, 0, true}, OffsetCase{"NoGap", 0, 0, true},
                      OffsetCase{"InsideTheGap", 200, -100, true},
                      OffsetCase{"InsideThePalette", 200, -210, false}, OffsetCase{"Zero", 200, -318, false},
                      OffsetCase{"AtTheFileEnd", 200, kBeyond, false}),
    [](const auto& info) { return std::string(info.param.label); });

// --- RLE4 ---------------------------------------------------------------------------

struct Rle4Case {
  const char* label;
  std::vector<uint8_t> stream;
  std::vector<uint8_t> bottomRow;  // the bottom row's first indices; the rest of the picture is 0
  bool endedEarly;
};
void PrintTo(const Rle4Case& c, std::ostream* os) { *os << c.label; }

class LoadRle4 : public ::testing::TestWithParam<Rle4Case> {};

TEST_P(LoadRle4, DecodesNibblesByTheRunLengthRules) {
  const Rle4Case& c = GetParam();
  testbmp::Fields fields;
  fields.biBitCount = 4;
  fields.biCompression = 2;
  fields.biClrUsed = 16;
  fields.palette = Palette(16);
  fields.pixels = c.stream;
  auto bmp = Parse(testbmp::Build(fields));
  // p counts from the bottom left, the order in which the stream paints, so bottomRow lies at its
  // start. Untouched pixels are index 0.
  EXPECT_TRUE(ShowsColours(*bmp, [&](int p) {
    return QuadToColor(QuadAt(static_cast<size_t>(p) < c.bottomRow.size() ? c.bottomRow[static_cast<size_t>(p)] : 0));
  }));
  EXPECT_EQ(bmp->EndedEarly, c.endedEarly);
}

// A delta, 0 2 dx dy, moves on without painting. dx is one byte, so a column past 255 takes two of
// them.
std::vector<uint8_t> ToColumn(uint8_t x) { return {0, 2, x, 0}; }
std::vector<uint8_t> Then(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<uint8_t> RowOf(size_t Zeros, const std::vector<uint8_t>& Tail) {
  std::vector<uint8_t> row(Zeros, 0);
  row.insert(row.end(), Tail.begin(), Tail.end());
  return row;
}

// 5 0x12 paints five pixels from the two halves in turn: 1 2 1 2 1. In RunIsCutAtTheRowEnd the
// deltas reach column 255 + 63 = 318, so only two of six pixels fit and the rest do not wrap into
// the next row. A stream without the end mark 0 1 counts as ended early, even when its last run is
// whole; a group cut short keeps the pixels it did bring.
INSTANTIATE_TEST_SUITE_P(
    Streams, LoadRle4,
    ::testing::Values(
        Rle4Case{"RunAlternatesTheTwoHalves", {5, 0x12, 0, 1}, {1, 2, 1, 2, 1}, false},
        // an absolute group of 5 indices takes 3 bytes and a pad byte
        Rle4Case{"AbsoluteIsPaddedToAWord", {0, 5, 0x34, 0x56, 0x70, 0xEE, 2, 0x99, 0, 1}, {3, 4, 5, 6, 7, 9, 9}, false},
        Rle4Case{"AbsoluteOfFourTakesTwoBytes", {0, 4, 0xAB, 0xCD, 1, 0x80, 0, 1}, {10, 11, 12, 13, 8}, false},
        Rle4Case{"RunIsCutAtTheRowEnd", Then(Then(ToColumn(255), ToColumn(63)), {6, 0x35, 0, 1}),
                 RowOf(318, {3, 5}), false},
        Rle4Case{"StreamWithoutItsEnd", {3, 0x44}, {4, 4, 4}, true},
        Rle4Case{"CutInsideAbsolute", {0, 6, 0x12}, {1, 2}, true}),
    [](const auto& info) { return std::string(info.param.label); });

// --- files that end early ---------------------------------------------------------

struct EndCase {
  const char* label;
  uint16_t bits;
  uint32_t compression;
  std::vector<uint8_t> pixels;
  bool endedEarly;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.label; }

class LoadEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(LoadEnd, SaysWhetherTheFileEndedBeforeItsPicture) {
  const EndCase& c = GetParam();
  testbmp::Fields fields;
  fields.biBitCount = c.bits;
  fields.biCompression = c.compression;
  fields.biClrUsed = 16;
  fields.palette = Palette(16);
  fields.pixels = c.pixels;
  auto bmp = Parse(testbmp::Build(fields));
  // A file that ends early is still loaded and carries no message; EndedEarly is the sole sign.
  ASSERT_TRUE(bmp->Loaded) << bmp->Message;
  EXPECT_EQ(bmp->Message, "");
  EXPECT_EQ(bmp->EndedEarly, c.endedEarly);
}

// 320 by 400 pixels need 128000 bytes at 8 bits and 64000 at 4, so one byte less is enough to set
// the flag. Run-length data is judged by its end mark, not its length: 0 1 ends the picture, 0 0
// only the row. Four painted pixels and 0 1 are therefore whole.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadEnd,
    ::testing::Values(EndCase{"EightBitsWhole", 8, 0, std::vector<uint8_t>(128000, 1), false},
                      EndCase{"EightBitsShort", 8, 0, std::vector<uint8_t>(127999, 1), true},
                      EndCase{"FourBitsWhole", 4, 0, std::vector<uint8_t>(64000, 0x12), false},
                      EndCase{"FourBitsShort", 4, 0, std::vector<uint8_t>(63999, 0x12), true},
                      EndCase{"OneBitShort", 1, 0, std::vector<uint8_t>(100, 0xF0), true},
                      EndCase{"Rle8WithItsEnd", 8, 1, {4, 1, 0, 1}, false},
                      EndCase{"Rle8WithoutItsEnd", 8, 1, {4, 1, 0, 0}, true},
                      EndCase{"Rle4WithItsEnd", 4, 2, {4, 0x21, 0, 1}, false},
                      EndCase{"Rle4CutInsideDelta", 4, 2, {4, 0x21, 0, 2, 1}, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LoadEndTest, FileEndingInsideThePaletteEndedEarly) {
  std::vector<uint8_t> file = testbmp::Build(testbmp::Cycling({1, 2}));
  // The headers and 10 entries of 4 bytes remain, and no pixel data at all.
  file.resize(54 + 40);
  auto bmp = Parse(file);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_TRUE(bmp->EndedEarly);
}

// --- PNG files ----------------------------------------------------------------------

// A PNG file made with libpng. Indices are one byte a pixel, packed to Depth bits.
struct PngPlan {
  int colourType = PNG_COLOR_TYPE_PALETTE;
  int depth = 8;
  int width = kBmpWidth;
  int height = kBmpHeight;
  int entries = 0;               // palette entries (PLTE) of an indexed file
  std::vector<uint8_t> alpha;    // tRNS of an indexed file
  int transparentGrey = -1;      // tRNS of a greyscale file
  bool interlaced = false;
  // The index (or grey level) at column x of screen row y; full-colour files get
  // the level in every channel.
  int (*pixel)(int x, int y, int limit) = [](int x, int y, int limit) { return (x / 5 + y * 3) % limit; };
};

int Channels(int ColourType) {
  switch (ColourType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    default:
      return 1;
  }
}

// libpng hands over its output in pieces; the io pointer is the vector given to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> MakePng(const PngPlan& s) {
  std::vector<uint8_t> out;
  const int channels = Channels(s.colourType);
  const int bytesPerSample = s.depth == 16 ? 2 : 1;
  // At 16 bits the pattern also stays below 256, as the value goes into both bytes of the sample.
  const int limit = s.depth >= 8 ? 256 : 1 << s.depth;
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(s.height));
  // Every sample gets whole bytes here, even at depths below 8, where libpng does the packing
  // later.
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      for (int k = 0; k < channels * bytesPerSample; ++k) rows[static_cast<size_t>(y)].push_back(static_cast<uint8_t>(s.pixel(x, y, limit)));
  // These point into rows, which must not grow or move from here until the picture is written.
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  std::vector<png_color> palette;
  for (int n = 0; n < s.entries; ++n) {
    const uint32_t c = QuadToColor(QuadAt(static_cast<size_t>(n)));
    palette.push_back({static_cast<png_byte>(c), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c >> 16)});
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler given, libpng reports an error by jumping back here. So this must stand
  // before the first call that writes, and the vectors are built above it so that none is created
  // between the two. The error path returns an empty vector, not the half-written out.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test picture";
    return {};
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.depth, s.colourType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 grey{};
  // For -1 this yields 65535, which goes nowhere: grey is used only when transparentGrey is 0 or
  // more.
  grey.gray = static_cast<png_uint_16>(s.transparentGrey);
  if (!s.alpha.empty())
    png_set_tRNS(png, info, s.alpha.data(), static_cast<int>(s.alpha.size()), nullptr);
  else if (s.transparentGrey >= 0)
    png_set_tRNS(png, info, nullptr, 0, &grey);
  png_write_info(png, info);
  // This tells libpng that the rows hold one byte a pixel, so it has to come before
  // png_write_image reads them.
  if (s.depth < 8) png_set_packing(png);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct PngCase {
  const char* label;
  PngPlan plan;
  std::string message;
};
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.label; }

PngPlan Indexed(int depth, int entries) {
  PngPlan s;
  s.depth = depth;
  s.entries = entries;
  return s;
}
PngPlan Grey(int depth) {
  PngPlan s;
  s.colourType = PNG_COLOR_TYPE_GRAY;
  s.depth = depth;
  return s;
}
PngPlan Sized(PngPlan s, int width, int height) {
  s.width = width;
  s.height = height;
  return s;
}
PngPlan OfType(int colourType, int depth) {
  PngPlan s;
  s.colourType = colourType;
  s.depth = depth;
  return s;
}
PngPlan Interlaced(PngPlan s) {
  s.interlaced = true;
  return s;
}

class LoadPng : public ::testing::TestWithParam<PngCase> {};

TEST_P(LoadPng, ReadsIndicesWithTheirPalette) {
  const PngCase& c = GetParam();
  const PngPlan& s = c.plan;
  auto bmp = Parse(MakePng(s), "p.png");
  EXPECT_EQ(bmp->Message, c.message);
  // Loaded and an empty Message must go together; the pixels mean nothing for a refused file,
  // hence the return.
  ASSERT_EQ(bmp->Loaded, c.message.empty());
  if (!bmp->Loaded) return;
  const int limit = s.depth >= 8 ? 256 : 1 << s.depth;
  EXPECT_TRUE(ShowsColours(*bmp, [&](int p) -> uint32_t {
    // pixel() works on screen rows, counted from the top, while p counts from the bottom: p = 0 is
    // in screen row 399.
    const int index = s.pixel(p % kBmpWidth, kBmpHeight - 1 - p / kBmpWidth, limit);
    if (s.colourType == PNG_COLOR_TYPE_GRAY) {
      // Levels are stretched to 0 to 255: at 2 bits, level 1 becomes 1 * 255 / 3 = 85. 255 divides
      // evenly by 1, 3, 15 and 255, so nothing is rounded.
      const uint32_t level = static_cast<uint32_t>(index * 255 / (limit - 1));
      return level | level << 8 | level << 16;
    }
    return index < s.entries ? QuadToColor(QuadAt(static_cast<size_t>(index))) : 0u;
  }));
  EXPECT_EQ(bmp->Format, TPictureFormat::Png);
  EXPECT_FALSE(bmp->EndedEarly);
  EXPECT_EQ(bmp->Transparent, kNoTransparent);  // offered only when a picture is added
}

// Two cases fix the order of the checks. A 32 by 32 full-colour file is refused for its colours,
// so those come before the size; a 400 by 320 one is refused for its width, so that comes before
// the height. Grey of 16 bits is refused by its kind: these samples hold at most 256 different
// levels.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadPng,
    ::testing::Values(PngCase{"Indexed1", Indexed(1, 2), ""}, PngCase{"Indexed2", Indexed(2, 4), ""},
                      PngCase{"Indexed4", Indexed(4, 16), ""}, PngCase{"Indexed8", Indexed(8, 256), ""},
                      PngCase{"Indexed4Interlaced", Interlaced(Indexed(4, 16)), ""},
                      PngCase{"Grey1", Grey(1), ""}, PngCase{"Grey2", Grey(2), ""}, PngCase{"Grey4", Grey(4), ""},
                      PngCase{"Grey8", Grey(8), ""}, PngCase{"Grey8Interlaced", Interlaced(Grey(8)), ""},
                      PngCase{"Grey16", Grey(16), kTooManyColors},
                      PngCase{"Rgb", OfType(PNG_COLOR_TYPE_RGB, 8), kTooManyColors},
                      PngCase{"Rgba", OfType(PNG_COLOR_TYPE_RGB_ALPHA, 8), kTooManyColors},
                      PngCase{"GreyAlpha", OfType(PNG_COLOR_TYPE_GRAY_ALPHA, 8), kTooManyColors},
                      PngCase{"Rgb16", OfType(PNG_COLOR_TYPE_RGB, 16), kTooManyColors},
                      PngCase{"Wide", Sized(Indexed(8, 256), 321, 400), kBadWidth},
                      PngCase{"Short", Sized(Indexed(8, 256), 320, 399), kBadHeight},
                      PngCase{"WidthBeforeHeight", Sized(Indexed(8, 256), 400, 320), kBadWidth},
                      PngCase{"ColoursBeforeSize", Sized(OfType(PNG_COLOR_TYPE_RGB, 8), 32, 32), kTooManyColors}),
    [](const auto& info) { return std::string(info.param.label); });

struct ClearCase {
  const char* label;
  PngPlan plan;
  int32_t clearIndex;  // after the compaction
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.label; }

PngPlan WithAlpha(PngPlan s, std::vector<uint8_t> alpha) {
  s.alpha = std::move(alpha);
  return s;
}
PngPlan WithTransparentGrey(PngPlan s, int grey) {
  s.transparentGrey = grey;
  return s;
}
// Indices 2, 3 and 5 only.
PngPlan ThreeIndices(PngPlan s) {
  // Only three of the indices are in use, with gaps between them, so the renumbering on load
  // shows.
  s.pixel = [](int x, int, int) { return x % 3 == 0 ? 2 : x % 3 == 1 ? 3 : 5; };
  return s;
}

class LoadPngClear : public ::testing::TestWithParam<ClearCase> {};

TEST_P(LoadPngClear, TheLowestClearIndexInUseIsOffered) {
  auto bmp = Parse(MakePng(GetParam().plan), "p.png");
  ASSERT_TRUE(bmp->Loaded) << bmp->Message;
  EXPECT_EQ(bmp->ClearIndex, GetParam().clearIndex);
}

// Entries past the end of the alpha list are opaque. Entry 5 clear becomes index 2; with 3 and 5
// both clear the lower one, now 1, is taken. Clear entries 0 and 1 are used by no pixel and so are
// not offered, and alpha 1 is not clear, as only 0 counts.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadPngClear,
    ::testing::Values(ClearCase{"None", ThreeIndices(Indexed(8, 16)), kNoTransparent},
                      // 2, 3, 5 become 0, 1, 2
                      ClearCase{"EntryInUse", ThreeIndices(WithAlpha(Indexed(8, 16), {255, 255, 255, 255, 255, 0})), 2},
                      ClearCase{"LowestOfTwo", ThreeIndices(WithAlpha(Indexed(8, 16), {255, 255, 255, 0, 255, 0})), 1},
                      ClearCase{"EntryNotInUse", ThreeIndices(WithAlpha(Indexed(8, 16), {0, 0, 255, 255, 255, 255})),
                                kNoTransparent},
                      ClearCase{"HalfTransparentIsNotClear", ThreeIndices(WithAlpha(Indexed(8, 16), {255, 255, 1})),
                                kNoTransparent},
                      ClearCase{"Grey", ThreeIndices(WithTransparentGrey(Grey(4), 3)), 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LoadPngTest, FileEndingInsideItsDataLoadsWhatCameBefore) {
  // Indices that hardly compress, so that the cut falls well after the first rows.
  PngPlan noisy = Indexed(8, 256);
  noisy.pixel = [](int x, int y, int limit) {
    // The shift leaves at most 25 bits, so the cast to int cannot turn negative and the remainder
    // stays a valid index.
    return static_cast<int>(((static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u)) >> 7) % limit;
  };
  const std::vector<uint8_t> whole = MakePng(noisy);
  auto full = Parse(whole, "p.png");
  ASSERT_TRUE(full->Loaded);
  EXPECT_FALSE(full->EndedEarly);
  // Signature, header and palette come first in the file and survive; the cut falls in the pixel
  // data.
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
  auto part = Parse(cut, "p.png");
  ASSERT_TRUE(part->Loaded) << part->Message;
  EXPECT_TRUE(part->EndedEarly);
  // The top rows came first and are there; the bottom row is index 0 (entry 0).
  const int top = ScreenPixelIndex(7, 0);
  EXPECT_EQ(part->Colors[part->Pixels[top]], full->Colors[full->Pixels[top]]);
  EXPECT_EQ(part->Colors[part->Pixels[ScreenPixelIndex(319, 399)]], QuadToColor(QuadAt(0)));
}

TEST(LoadPngTest, SignatureWithoutAHeaderIsNoPicture) {
  const std::vector<uint8_t> whole = MakePng(Indexed(8, 256));
  // 20 bytes are the signature of 8, the header chunk's length and type, and just the width. With
  // no full header there is no size to go by, so the file is refused rather than loaded as one
  // that ended early.
  auto bmp = Parse(std::vector<uint8_t>(whole.begin(), whole.begin() + 20), "p.png");
  EXPECT_FALSE(bmp->Loaded);
  EXPECT_EQ(bmp->Message, kNotAPicture);
}

// --- the content decides ----------------------------------------------------------

struct ContentCase {
  const char* label;
  std::vector<uint8_t> bytes;
  std::string name;
  std::string message;
  TPictureFormat format;
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.label; }

std::vector<uint8_t> Unsigned(uint16_t Bits) {
  testbmp::Fields fields = testbmp::Cycling({1, 2});
  // A BMP starts with BM, 0x4D42 as a number; this puts XX there instead.
  fields.bfType = 0x5858;
  fields.biBitCount = Bits;
  return testbmp::Build(fields);
}
std::vector<uint8_t> Jpeg() {
  std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  bytes.resize(5000, 0x55);
  return bytes;
}

class LoadByContent : public ::testing::TestWithParam<ContentCase> {
 protected:
  // GoogleTest builds the fixture anew for each test, so each case writes into its own TempDir.
  TempDir dir;
};

TEST_P(LoadByContent, TheSignatureDecidesTheFormat) {
  const ContentCase& c = GetParam();
  ASSERT_TRUE(testbmp::WriteFile(dir / c.name, c.bytes));
  auto bmp = std::make_unique<T256BmpObject>(dir / c.name);
  EXPECT_EQ(bmp->Message, c.message);
  EXPECT_EQ(bmp->Loaded, c.message.empty());
  EXPECT_EQ(bmp->Format, c.format);
}

// Name and content disagree in the first and third case, and the content wins. Without the BM
// signature a picture of 8 bits still loads as a BMP, while one of 4 bits is refused, although the
// two files are built from fields that differ in biBitCount alone.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadByContent,
    ::testing::Values(ContentCase{"PngNamedBmp", MakePng(Indexed(4, 16)), "p.bmp", "", TPictureFormat::Png},
                      ContentCase{"PngInCapitals", MakePng(Indexed(4, 16)), "P.PNG", "", TPictureFormat::Png},
                      ContentCase{"BmpNamedPng", testbmp::Build(testbmp::Cycling({1, 2})), "p.png", "",
                                  TPictureFormat::Bmp},
                      // the first loader never looked at the signature: such files still load
                      ContentCase{"UnsignedEightBits", Unsigned(8), "p.bmp", "", TPictureFormat::Bmp},
                      ContentCase{"UnsignedFourBits", Unsigned(4), "p.bmp", kNotAPicture, TPictureFormat::None},
                      ContentCase{"Jpeg", Jpeg(), "p.bmp", kNotAPicture, TPictureFormat::None},
                      ContentCase{"Empty", {}, "p.png", kNotAPicture, TPictureFormat::None}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PictureNamesTest, BmpAndPngInAnyCase) {
  // Only the part after the last dot counts, in any case; a dot in the folder's name is no
  // extension, which dir.png/a in the second list checks.
  for (const char* name : {"a.bmp", "a.BMP", "a.png", "a.PnG", "dir.x/a.png"}) EXPECT_TRUE(IsPictureName(name)) << name;
  for (const char* name : {"a.jpg", "a.png.txt", "png", "dir.png/a", "a.gif"}) EXPECT_FALSE(IsPictureName(name)) << name;
  EXPECT_EQ(PictureNamePatterns(), "*.BMP *.PNG");
}

// --- pictures as people make them ---------------------------------------------------

class AnyPictureFile : public ::testing::TestWithParam<std::string> {};

TEST_P(AnyPictureFile, LoadsToTheColoursOtherReadersDecode) {
  pngread::TRgbImage expected;
  std::string error;
  ASSERT_TRUE(pngread::ReadRgb(anypicture::ExpectedPath(GetParam()), expected, error)) << error;
  ASSERT_EQ(expected.Width, kBmpWidth);
  ASSERT_EQ(expected.Height, kBmpHeight);
  auto bmp = std::make_unique<T256BmpObject>(anypicture::Path(GetParam()));
  ASSERT_TRUE(bmp->Loaded) << bmp->Message;
  EXPECT_EQ(bmp->Message, "");
  EXPECT_FALSE(bmp->EndedEarly);
  // The other readers lay a fully transparent pixel on black; the picture keeps the
  // entry's own colour, which adding the picture offers as its transparent index.
  const realbmp::TDifference difference = realbmp::Compare(
      [&](int x, int y) {
        const uint8_t index = bmp->Pixels[ScreenPixelIndex(x, y)];
        // An index has 8 bits and cannot equal kNoTransparent, so a picture without a clear index
        // is compared throughout by its own colours.
        return index == bmp->ClearIndex ? 0u : bmp->Colors[index];
      },
      [&](int x, int y) { return expected.ColourAt(x, y); });
  EXPECT_EQ(difference.Count, 0) << difference.First;
}

// TestName makes a test name of the file name, whose dots and hyphens GoogleTest does not allow.
INSTANTIATE_TEST_SUITE_P(Files, AnyPictureFile, ::testing::ValuesIn(anypicture::kLoaded),
                         [](const auto& info) { return realbmp::TestName(info.param); });

class FullColourFile : public ::testing::TestWithParam<std::string> {};

TEST_P(FullColourFile, IsRefusedForItsColours) {
  auto bmp = std::make_unique<T256BmpObject>(anypicture::Path(GetParam()));
  // A plain load does not reduce the colours by itself; it refuses the file, and the message names
  // the setting that asks for the reduction.
  EXPECT_FALSE(bmp->Loaded);
  EXPECT_EQ(bmp->Message, kTooManyColors);
}

INSTANTIATE_TEST_SUITE_P(Files, FullColourFile, ::testing::ValuesIn(anypicture::kFullColour),
                         [](const auto& info) { return realbmp::TestName(info.param); });

TEST(AnyPictureTest, FullyTransparentEntryIsOffered) {
  auto bmp = std::make_unique<T256BmpObject>(anypicture::Path("pillow-indexed-trns-30.png"));
  ASSERT_TRUE(bmp->Loaded);
  ASSERT_TRUE(HasTransparent(bmp->ClearIndex));
  EXPECT_EQ(bmp->ClearIndex, 0);  // entry 0 of the file, in use, stays index 0
}

}  // namespace
