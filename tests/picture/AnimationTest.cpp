// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The four frames of a composite, the play order, palette cycling and the indexed
// PNG pictures, read back by an independent reader.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "picture/Animation.h"
#include "picture/IndexedPng.h"
#include "tests/common/PngRead.h"

namespace {

// A picture whose every pixel holds a random index, so that a pixel taken from the
// wrong place in its cell shows.
std::unique_ptr<T256BmpObject> RandomPicture(unsigned Seed) {
  auto picture = std::make_unique<T256BmpObject>();
  // A fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 random(Seed);
  for (auto& p : picture->Pixels) p = static_cast<uint8_t>(random());
  // The factor is odd, so the 256 products stay distinct even after the cut to 24 bits: n = 0
  // gives 7, n = 1 gives 0x1020A, and n = 255 wraps round to 0x10104. No two entries can be
  // mistaken for each other.
  for (int n = 0; n < kPaletteEntries; ++n) picture->Colors[n] = (0x10203u * static_cast<uint32_t>(n) + 7) & 0xFFFFFF;
  return picture;
}

// ---------------------------------------------------------------- frames

struct FrameCase {
  int32_t Bit;
  int Dx, Dy;  // where the bit's pixel lies in a cell, in screen coordinates
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

// Bit 1: even column, odd screen row; 2: even column, even screen row; 4: odd
// column, odd screen row; 8: odd column, even screen row.
TEST_P(FrameTest, TakesTheBitsPixelOfEveryCell) {
  const FrameCase& c = GetParam();
  auto picture = RandomPicture(static_cast<unsigned>(c.Bit));
  const TFrame frame = ExtractFrame(*picture, c.Bit);
  for (int fy = 0; fy < kFrameHeight; ++fy)
    for (int fx = 0; fx < kFrameWidth; ++fx) {
      // A cell is 2 by 2 pixels, so for bit 4 (Dx 1, Dy 1) cell 3, 5 is screen pixel 7, 11.
      // ScreenPixelIndex turns the row round, as Pixels holds the bottom row first while a frame
      // starts at the top.
      const int x = 2 * fx + c.Dx, y = 2 * fy + c.Dy;
      ASSERT_EQ(frame[static_cast<size_t>(fy * kFrameWidth + fx)], picture->Pixels[ScreenPixelIndex(x, y)])
          << "cell " << fx << ", " << fy;
      // FramePixelOnScreen must name the very pixel that ExtractFrame took; the next test leans on
      // it to find the expected values.
      ASSERT_EQ(FramePixelOnScreen(c.Bit, fx, fy), (TPoint{x, y}));
    }
}

// The frame of a bit is exactly what a layer painted with that bit alone leaves:
// every other frame of the composite keeps the empty composite's index 0.
TEST_P(FrameTest, HoldsWhatTheMergePaintsWithThatBit) {
  const FrameCase& c = GetParam();
  auto layer = std::make_unique<T256BmpObject>();
  // Values run from 1 to 200 and never hit 0, so a 0 in the composite can only mean a pixel that
  // was not painted.
  for (int p = 0; p < kPixelCount; ++p) layer->Pixels[p] = static_cast<uint8_t>(1 + p % 200);
  layer->NumColors = 201;
  // Without a transparent index every pixel under the mask gets painted, leaving no holes in the
  // expected frame.
  layer->Transparent = kNoTransparent;
  layer->ShowMask = c.Bit;
  auto composite = std::make_unique<T256BmpObject>("");
  ASSERT_TRUE(composite->Synthesis(*layer));
  // The other frames are checked as well as the painted one: paint that spilled into another bit's
  // pixels would show there as a value other than 0.
  for (int32_t bit : kFrameBits) {
    const TFrame frame = ExtractFrame(*composite, bit);
    const bool painted = bit == c.Bit;
    for (int fy = 0; fy < kFrameHeight; ++fy)
      for (int fx = 0; fx < kFrameWidth; ++fx) {
        const TPoint at = FramePixelOnScreen(bit, fx, fy);
        const uint8_t expected = painted ? layer->Pixels[ScreenPixelIndex(at.X, at.Y)] : 0;
        ASSERT_EQ(frame[static_cast<size_t>(fy * kFrameWidth + fx)], expected)
            << "frame " << bit << " cell " << fx << ", " << fy;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Bits, FrameTest,
                         ::testing::Values(FrameCase{1, 0, 1}, FrameCase{2, 0, 0}, FrameCase{4, 1, 1},
                                           FrameCase{8, 1, 0}),
                         [](const auto& info) { return "Bit" + std::to_string(info.param.Bit); });

struct OrderCase {
  const char* Label;
  const char* Text;
  std::vector<int32_t> Order;  // empty: refused
};

class FrameOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FrameOrderTest, ReadsBitsBetweenSeparators) {
  const OrderCase& c = GetParam();
  const auto order = ParseFrameOrder(c.Text);
  if (c.Order.empty()) {
    EXPECT_FALSE(order.has_value());
  } else {
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(*order, c.Order);
  }
}

// Each digit is a frame of its own, so 1248 is four frames, not a number. Order and repeats are
// kept. A single bad character refuses the whole text, and so does a text with no digit in it.
// Longest fills kMaxFrameOrder exactly; one digit more is refused, not cut short.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrameOrderTest,
    ::testing::Values(OrderCase{"Default", "1, 2, 4, 8", {1, 2, 4, 8}}, OrderCase{"Packed", "1248", {1, 2, 4, 8}},
                      OrderCase{"RepeatsAndHyphens", " 8-4-8-1 ", {8, 4, 8, 1}}, OrderCase{"One", "2", {2}},
                      OrderCase{"Empty", "", {}}, OrderCase{"OnlySeparators", " , ", {}},
                      OrderCase{"NotABit", "1, 3", {}}, OrderCase{"Zero", "0", {}}, OrderCase{"Letter", "1,a", {}},
                      OrderCase{"FullWidthDigit", "\xEF\xBC\x91", {}},
                      OrderCase{"Longest", "1111111111111111111111111111111111111111111111111111111111111111",
                                std::vector<int32_t>(kMaxFrameOrder, 1)},
                      OrderCase{"TooLong", "11111111111111111111111111111111111111111111111111111111111111111", {}}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- palette cycling

TPalette Numbered() {
  // Entry i holds 1000 + i, so a colour found after cycling tells where it came from.
  TPalette colors;
  std::iota(colors.begin(), colors.end(), 1000u);
  return colors;
}

struct CycleCase {
  const char* Label;
  int32_t Count;
  int64_t Step;
  int32_t Block;  // the entries that take part: the top Block
  int Shift;      // how far each colour moves up inside the block
};

class CycleTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CycleTest, RotatesTheTopBlockOnly) {
  const CycleCase& c = GetParam();
  const TPalette colors = Numbered();
  const TPalette cycled = CyclePalette(colors, c.Count, c.Step);
  const int first = kPaletteEntries - c.Block;
  for (int i = 0; i < first; ++i) EXPECT_EQ(cycled[i], colors[i]) << "still entry " << i;
  // Shift is the step brought into 0 to Block - 1. One down in a block of 4 is three up, so the
  // colour of 252 goes to 255 and that of 253 to 252. With Block 0 the loop body, and its division
  // by Block, is never reached.
  for (int k = 0; k < c.Block; ++k)
    EXPECT_EQ(cycled[first + (k + c.Shift) % c.Block], colors[first + k]) << "animated entry " << first + k;
}

// Steps reduce modulo the block: 37 in 16 is 5. For -(2^40) - 1 in 10 the remainder is -7, since
// C++ keeps the sign of the dividend, and has to be brought up to 3 before it can serve as a
// position. Counts outside 0 to 256 are clamped.
INSTANTIATE_TEST_SUITE_P(
    Steps, CycleTest,
    ::testing::Values(CycleCase{"NoBlock", 0, 3, 0, 0}, CycleCase{"OneUp", 4, 1, 4, 1},
                      CycleCase{"OneDown", 4, -1, 4, 3}, CycleCase{"FullTurn", 16, 16, 16, 0},
                      CycleCase{"MoreThanATurn", 16, 37, 16, 5}, CycleCase{"FarBack", 16, -(int64_t{1} << 40), 16, 0},
                      CycleCase{"FarBackOffByOne", 10, -(int64_t{1} << 40) - 1, 10, 3},  // 2^40 = 6 mod 10
                      CycleCase{"WholePalette", 256, 255, 256, 255},
                      CycleCase{"CountAbove256IsTheWholePalette", 300, 1, 256, 1},
                      CycleCase{"NegativeCountCyclesNothing", -3, 1, 0, 0}, CycleCase{"OneEntryStays", 1, 7, 1, 0}),
    [](const auto& info) { return std::string(info.param.Label); });

// The result is 256 less the clamped count; 256 itself lies past the last entry and means that
// nothing is animated.
TEST(CycleTest, FirstAnimIndexFollowsTheClampedCount) {
  EXPECT_EQ(FirstAnimIndex(0), 256);
  EXPECT_EQ(FirstAnimIndex(16), 240);
  EXPECT_EQ(FirstAnimIndex(256), 0);
  EXPECT_EQ(FirstAnimIndex(1000), 0);
  EXPECT_EQ(FirstAnimIndex(-4), 256);
}

// ---------------------------------------------------------------- PNG pictures

TEST(IndexedPngTest, PictureReadsBackToItsIndicesAndPalette) {
  auto picture = RandomPicture(11);
  const pngread::TIndexedPng png = pngread::Read(PicturePng(*picture));
  ASSERT_TRUE(png.Ok) << png.Error;
  EXPECT_EQ(png.Width, kBmpWidth);
  EXPECT_EQ(png.Height, kBmpHeight);
  EXPECT_EQ(png.Palette, std::vector<uint32_t>(picture->Colors.begin(), picture->Colors.end()));
  ASSERT_EQ(png.Indices.size(), static_cast<size_t>(kPixelCount));
  // The PNG lists its rows from the top, Pixels from the bottom, hence ScreenPixelIndex on one
  // side only.
  for (int y = 0; y < kBmpHeight; ++y)
    for (int x = 0; x < kBmpWidth; ++x)
      ASSERT_EQ(png.Indices[static_cast<size_t>(y * kBmpWidth + x)], picture->Pixels[ScreenPixelIndex(x, y)])
          << x << ", " << y;
}

TEST(IndexedPngTest, FrameReadsBackAt160By200) {
  auto picture = RandomPicture(12);
  const TFrame frame = ExtractFrame(*picture, kMaskRightLower);
  const pngread::TIndexedPng png = pngread::Read(FramePng(frame, picture->Colors));
  ASSERT_TRUE(png.Ok) << png.Error;
  EXPECT_EQ(png.Width, 160);
  EXPECT_EQ(png.Height, 200);
  EXPECT_EQ(png.Palette.size(), 256u);
  // Frames are already stored top row first, so they compare with the PNG's indices as they are.
  EXPECT_EQ(png.Indices, std::vector<uint8_t>(frame.begin(), frame.end()));
}

TEST(IndexedPngTest, PaletteMapPaintsEveryCellWithItsIndex) {
  const TPalette colors = Numbered();
  const pngread::TIndexedPng png = pngread::Read(PaletteMapPng(colors));
  ASSERT_TRUE(png.Ok) << png.Error;
  EXPECT_EQ(png.Width, 16 * kMapPictureCell);
  EXPECT_EQ(png.Height, 16 * kMapPictureCell);
  EXPECT_EQ(png.Palette, std::vector<uint32_t>(colors.begin(), colors.end()));
  // Cells run left to right, then down, 16 to a row: the cell in column 3 of row 2 holds index 2 *
  // 16 + 3 = 35.
  for (int y = 0; y < png.Height; ++y)
    for (int x = 0; x < png.Width; ++x)
      ASSERT_EQ(png.Indices[static_cast<size_t>(y * png.Width + x)], (y / kMapPictureCell) * 16 + x / kMapPictureCell)
          << x << ", " << y;
}

}  // namespace
