// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures loaded with a colour limit: at most that many colours, chosen from the
// painted opaque pixels, at least as close to the file as a plain median cut, each
// pixel its nearest colour unless dithered, a transparent entry of their own for
// clear pixels, and the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "picture/FullColour.h"
#include "picture/Reduce.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace {

// Loads pictures with a colour limit and checks the reduced result against the decoded source.
// Each fixture is decoded a second time to true RGBA, and the reduction's error is measured
// against a small median cut built here from the same counted pixels. Parameterised cases run over
// fixture files, while tests on synthetic pictures call ReduceColours directly to pin down masks,
// dither and the single-colour mean. The last part goes through the T256BmpObject constructor with
// files written to a temporary folder, covering pictures that need no reduction, short files and
// the exact refusal messages.
std::string Fixture(const std::string& Name) { return std::string(MIRELU_FIXTURES) + "/any-picture/" + Name; }

// Starts from kLoadedSettings and changes just three fields, so a test that compares settings or
// loads a file differs from a plain load in nothing else.
TPictureSettings Limited(int32_t Colors, bool Dither, int32_t Mask = kMaskAll) {
  TPictureSettings s = kLoadedSettings;
  s.ColorLimit = Colors;
  s.Dither = Dither;
  s.ShowMask = Mask;
  return s;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. After a failed decode the caller still runs, with whatever source then holds.
TRgbaPicture SourceOf(const std::string& Name) {
  TRgbaPicture source;
  EXPECT_EQ(DecodeFullColour(testbmp::ReadFile(Fixture(Name)), source), TLoadResult::Loaded);
  return source;
}

// A pixel counts when its frame is in the mask and it is opaque. At a width of 320, p = 321 is x =
// 1, j = 1, and its alpha is byte 321 * 4 + 3 = 1287.
bool Counts(const TRgbaPicture& Source, int32_t Mask, size_t p) {
  const int x = static_cast<int>(p % kBmpWidth), j = static_cast<int>(p / kBmpWidth);
  return (Mask & MaskBitAt(x, j)) && Source.Rgba[p * 4 + 3] >= kOpaqueAlpha;
}

// ---------------------------------------------------------------- a plain median cut

struct TRgb {
  int c[3];
};

// Mean absolute difference per channel between the counted pixels and their
// colours under Colour.
template <typename F>
double MeanDifference(const TRgbaPicture& Source, int32_t Mask, F Colour) {
  // n grows by 3 for each pixel, so the result is per channel: one pixel that is off by 3 in red
  // alone gives 3 / 3 = 1. With no counted pixel the result is 0, not a division by zero.
  double sum = 0;
  size_t n = 0;
  for (size_t p = 0; p < kPixelCount; ++p) {
    if (!Counts(Source, Mask, p)) continue;
    const TRgb got = Colour(p);
    for (int c = 0; c < 3; ++c) sum += std::abs(got.c[c] - Source.Rgba[p * 4 + c]);
    n += 3;
  }
  return n ? sum / n : 0;
}

// Splits the box of the widest channel range at its median until there are Count
// boxes; each box's colour is its mean; every pixel takes the nearest colour.
std::vector<TRgb> MedianCut(const TRgbaPicture& Source, int32_t Mask, int Count) {
  std::vector<std::vector<TRgb>> boxes(1);
  for (size_t p = 0; p < kPixelCount; ++p)
    if (Counts(Source, Mask, p)) boxes[0].push_back({{Source.Rgba[p * 4], Source.Rgba[p * 4 + 1], Source.Rgba[p * 4 + 2]}});
  auto range = [](const std::vector<TRgb>& box, int c) {
    auto [lo, hi] = std::minmax_element(box.begin(), box.end(), [c](const TRgb& a, const TRgb& b) { return a.c[c] < b.c[c]; });
    // For an empty box minmax_element returns end iterators, so emptiness is tested before lo or
    // hi is dereferenced.
    return box.empty() ? 0 : hi->c[c] - lo->c[c];
  };
  while (static_cast<int>(boxes.size()) < Count) {
    int best = -1, bestChannel = 0, bestRange = 0;
    // The strict comparison with a start of 0 makes the first of equal ranges win and passes over
    // boxes of a single colour. A chosen box therefore has at least two pixels, and both halves
    // get some.
    for (size_t b = 0; b < boxes.size(); ++b)
      for (int c = 0; c < 3; ++c)
        if (int r = range(boxes[b], c); r > bestRange) best = static_cast<int>(b), bestChannel = c, bestRange = r;
    // Every box is down to one colour, so more splits would gain nothing.
    if (best < 0) break;
    std::vector<TRgb>& box = boxes[best];
    std::sort(box.begin(), box.end(), [bestChannel](const TRgb& a, const TRgb& b) { return a.c[bestChannel] < b.c[bestChannel]; });
    // The upper half is copied out before the box is cut. The cut is by position, not value: 10,
    // 10, 10, 20 becomes 10, 10 and 10, 20, so equal colours can land in both boxes.
    std::vector<TRgb> upper(box.begin() + box.size() / 2, box.end());
    box.resize(box.size() / 2);
    // push_back may move the boxes, which leaves the reference box dangling; it must not be used
    // after this line.
    boxes.push_back(std::move(upper));
  }
  std::vector<TRgb> palette;
  for (const auto& box : boxes) {
    long sum[3] = {};
    for (const TRgb& t : box)
      for (int c = 0; c < 3; ++c) sum[c] += t.c[c];
    const long n = std::max<long>(1, static_cast<long>(box.size()));
    // Adding n / 2 rounds the mean to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3,
    // where plain division would give 2.
    palette.push_back({{int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)}});
  }
  return palette;
}

// Compares squared distances and keeps the first of equals; -1 marks that nothing has been
// compared yet. Palette must not be empty.
TRgb Nearest(const std::vector<TRgb>& Palette, const uint8_t* Rgba) {
  TRgb best = Palette[0];
  long bestDistance = -1;
  for (const TRgb& t : Palette) {
    long d = 0;
    for (int c = 0; c < 3; ++c) d += long(t.c[c] - Rgba[c]) * (t.c[c] - Rgba[c]);
    if (bestDistance < 0 || d < bestDistance) best = t, bestDistance = d;
  }
  return best;
}

// ---------------------------------------------------------------- the reduction

struct ReduceCase {
  const char* File;
  // The limit includes the transparent entry, if the picture needs one.
  int32_t Colors;
  bool Dither;
  int32_t Mask;
};

class Reduction : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(Reduction, KeepsTheCountIsStableAndIsCloseToTheFile) {
  const ReduceCase& c = GetParam();
  const TRgbaPicture source = SourceOf(c.File);
  const TPictureSettings settings = Limited(c.Colors, c.Dither, c.Mask);
  // Two separate loads of the same file with the same settings, so that any result depending on
  // more than the input shows up as a difference.
  auto first = std::make_unique<T256BmpObject>(Fixture(c.File), settings);
  auto second = std::make_unique<T256BmpObject>(Fixture(c.File), settings);
  ASSERT_TRUE(first->Loaded) << first->Message;
  ASSERT_TRUE(second->Loaded);
  EXPECT_EQ(first->Pixels, second->Pixels);
  EXPECT_EQ(first->Colors, second->Colors);

  EXPECT_LE(first->NumColors, c.Colors);
  EXPECT_GE(first->NumColors, std::min(c.Colors, 2));
  EXPECT_EQ(first->ShowMask, c.Mask);
  EXPECT_EQ(first->ColorLimit, c.Colors);
  EXPECT_EQ(first->Dither, c.Dither);
  // Every index is in use and below the count.
  std::array<bool, kPaletteEntries> used{};
  for (uint8_t i : first->Pixels) used[i] = true;
  for (int n = 0; n < kPaletteEntries; ++n) EXPECT_EQ(used[n], n < first->NumColors) << n;

  // Clear pixels, and only they, have the transparent entry, the last one.
  bool anyClear = false;
  // Looks at every pixel, whatever the mask: a clear pixel in a frame that is not painted still
  // calls for the transparent entry.
  for (size_t p = 0; p < kPixelCount; ++p) anyClear |= source.Rgba[p * 4 + 3] < kOpaqueAlpha;
  if (anyClear) {
    // Asserted before the loop, since the loop compares every pixel with this index. Comparing two
    // bools there catches both errors, a clear pixel with a colour and an opaque one with the
    // transparent entry.
    ASSERT_EQ(first->Transparent, first->NumColors - 1);
    for (size_t p = 0; p < kPixelCount; ++p)
      ASSERT_EQ(first->Pixels[p] == first->Transparent, source.Rgba[p * 4 + 3] < kOpaqueAlpha) << p;
  } else {
    EXPECT_EQ(first->Transparent, kNoTransparent);
  }

  // The transparent entry uses up one of the allowed colours, so the median cut gets one fewer to
  // keep the comparison even: a limit of 16 leaves 15.
  const int colours = anyClear ? c.Colors - 1 : c.Colors;
  const double reduced = MeanDifference(source, c.Mask, [&](size_t p) {
    // Colours are packed with red in the lowest byte: 0x00102030 is red 48, green 32, blue 16.
    const uint32_t v = first->Colors[first->Pixels[p]];
    return TRgb{{int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)}};
  });
  const std::vector<TRgb> cut = MedianCut(source, c.Mask, colours);
  const double median = MeanDifference(source, c.Mask, [&](size_t p) { return Nearest(cut, &source.Rgba[p * 4]); });
  if (c.Dither)
    EXPECT_LE(reduced, median * 2) << "dithered, " << reduced << " against " << median;  // noise, not bias
  else
    EXPECT_LE(reduced, median) << reduced << " against the median cut's " << median;
}

// The cases without dither: a dithered pixel takes a colour near it, not the nearest.
class UnditheredReduction : public Reduction {};

TEST_P(UnditheredReduction, EveryOpaquePixelTakesItsNearestColour) {
  const ReduceCase& c = GetParam();
  const TRgbaPicture source = SourceOf(c.File);
  auto picture = std::make_unique<T256BmpObject>(Fixture(c.File), Limited(c.Colors, c.Dither, c.Mask));
  ASSERT_TRUE(picture->Loaded) << picture->Message;
  // Sums absolute differences, unlike Nearest, and the two can disagree: differences of (3, 0, 0)
  // and (2, 2, 0) sum to 3 and 4, but their squares sum to 9 and 8.
  auto distance = [&](int n, size_t p) {
    const uint32_t v = picture->Colors[n];
    return std::abs(int(v & 0xFF) - source.Rgba[p * 4]) + std::abs(int((v >> 8) & 0xFF) - source.Rgba[p * 4 + 1]) +
           std::abs(int((v >> 16) & 0xFF) - source.Rgba[p * 4 + 2]);
  };
  // Painted or not: the pixels a mask leaves out are sought apart from the counted ones.
  for (size_t p = 0; p < kPixelCount; ++p) {
    if (source.Rgba[p * 4 + 3] < kOpaqueAlpha) continue;
    const int taken = distance(picture->Pixels[p], p);
    for (int n = 0; n < picture->NumColors; ++n) {
      // The transparent entry is no candidate for an opaque pixel, however close its stored colour
      // may be.
      if (n == picture->Transparent) continue;
      // Ties pass, since either of two equally near colours is a correct choice.
      ASSERT_LE(taken, distance(n, p)) << "pixel " << p << ", colour " << n;
    }
  }
}

const ReduceCase kReduceCases[] = {
    {"fullcolour-24bit.bmp", 16, false, kMaskAll},
    {"fullcolour-24bit.bmp", 2, false, kMaskAll},
    {"fullcolour-24bit.bmp", 256, false, kMaskAll},
    {"fullcolour-24bit.bmp", 8, false, kMaskLeftUpper | kMaskRightLower},
    {"fullcolour-24bit.bmp", 16, true, kMaskAll},
    {"fullcolour-rgba.png", 16, false, kMaskAll},
    {"fullcolour-rgba.png", 3, false, kMaskAll},
    {"fullcolour-rgba.png", 64, false, kMaskLeftLower},
    {"fullcolour-rgba.png", 32, true, kMaskAll},
};

// Filters the table rather than skipping inside the test, so a dithered row added later stays out
// of the nearest-colour suite without further work.
std::vector<ReduceCase> UnditheredCases() {
  std::vector<ReduceCase> cases;
  std::copy_if(std::begin(kReduceCases), std::end(kReduceCases), std::back_inserter(cases),
               [](const ReduceCase& c) { return !c.Dither; });
  return cases;
}

std::string ReduceCaseName(const ::testing::TestParamInfo<ReduceCase>& Info) {
  const ReduceCase& c = Info.param;
  // Character 11 is the first after "fullcolour-": '2' in the 24-bit BMP's name, 'r' in the PNG's.
  // A fixture named otherwise would be labelled wrongly. Names must be unique within a suite, so
  // two rows may not agree in file type, count, dither and mask.
  return std::string(c.File[11] == '2' ? "bmp" : "png") + "_" + std::to_string(c.Colors) + (c.Dither ? "_dither" : "") +
         "_mask" + std::to_string(c.Mask);
}

INSTANTIATE_TEST_SUITE_P(Reduce, Reduction, ::testing::ValuesIn(kReduceCases), ReduceCaseName);
// TEST_P binds a test to the suite it names, so this runs just the nearest-colour test, not the
// inherited suite's test again.
INSTANTIATE_TEST_SUITE_P(Reduce, UnditheredReduction, ::testing::ValuesIn(UnditheredCases()), ReduceCaseName);

// A picture whose left half is red shades and right half blue shades.
TRgbaPicture Halves() {
  TRgbaPicture source;
  // Sets alpha to 255 along with the colours, so every pixel is opaque; the loop rewrites the
  // other three channels.
  source.Rgba.assign(kRgbaBytes, 255);
  for (size_t p = 0; p < kPixelCount; ++p) {
    const bool left = p % kBmpWidth < kBmpWidth / 2;
    uint8_t* px = &source.Rgba[p * 4];
    // Runs from 128 to 227, so the shades fit a byte and stay well away from the 0 of the other
    // half.
    px[0] = left ? static_cast<uint8_t>(128 + p % 100) : 0;
    px[1] = 0;
    px[2] = left ? 0 : static_cast<uint8_t>(128 + p % 100);
  }
  return source;
}

TEST(Reduce, OnlyPaintedPixelsChooseTheColours) {
  // Upper-left pixels are red everywhere; every other pixel is green.
  TRgbaPicture source;
  source.Rgba.assign(kRgbaBytes, 255);
  for (int j = 0; j < kBmpHeight; ++j)
    for (int x = 0; x < kBmpWidth; ++x) {
      uint8_t* px = &source.Rgba[(size_t(j) * kBmpWidth + x) * 4];
      // The frames are interleaved pixel by pixel, so painted and unpainted pixels are direct
      // neighbours all over the picture.
      const bool painted = MaskBitAt(x, j) == kMaskLeftUpper;
      px[0] = painted ? static_cast<uint8_t>(100 + x % 100) : 0;
      px[1] = painted ? 0 : 200;
      px[2] = 0;
    }
  auto picture = std::make_unique<T256BmpObject>();
  int32_t transparent = 0;
  ASSERT_TRUE(ReduceColours(source, Limited(4, false, kMaskLeftUpper), *picture, transparent));
  EXPECT_EQ(transparent, kNoTransparent);
  // Painted pixels all have green 0, so no mix of them can have any; green in a chosen colour
  // means that an unpainted pixel was counted.
  for (int n = 0; n < picture->NumColors; ++n) EXPECT_EQ((picture->Colors[n] >> 8) & 0xFF, 0u) << "no green: " << n;
}

TEST(Reduce, DitheringStaysInsideEachFrame) {
  // The four frames are four flat colours; a dither that crossed frames would mix them.
  TRgbaPicture source;
  source.Rgba.assign(kRgbaBytes, 255);
  const uint8_t shades[4] = {10, 90, 170, 250};
  for (int j = 0; j < kBmpHeight; ++j)
    for (int x = 0; x < kBmpWidth; ++x) {
      uint8_t* px = &source.Rgba[(size_t(j) * kBmpWidth + x) * 4];
      // Bit 0 of the index is the column's parity and bit 1 the row's: x = 0, j = 1 gives index 2,
      // shade 170.
      px[0] = px[1] = px[2] = shades[(x & 1) | ((j & 1) << 1)];
    }
  auto picture = std::make_unique<T256BmpObject>();
  int32_t transparent = 0;
  // Four colours for four shades: each can be met exactly, which leaves a dither within one frame
  // no error to spread.
  ASSERT_TRUE(ReduceColours(source, Limited(4, true), *picture, transparent));
  EXPECT_EQ(picture->NumColors, 4);
  for (int cell = 0; cell < 4; ++cell) {
    // Decodes the cell as the shades were laid out, taking the frame's first pixel as the
    // reference; the loops then step by 2 to stay in that frame.
    const uint8_t first = picture->Pixels[(cell >> 1) * kBmpWidth + (cell & 1)];
    for (int j = cell >> 1; j < kBmpHeight; j += 2)
      for (int x = cell & 1; x < kBmpWidth; x += 2) ASSERT_EQ(picture->Pixels[j * kBmpWidth + x], first) << x << "," << j;
  }
}

TEST(Reduce, OneColourIsTheMeanOfThePaintedPixels) {
  const TRgbaPicture source = Halves();
  auto picture = std::make_unique<T256BmpObject>();
  int32_t transparent = 0;
  ASSERT_TRUE(ReduceColours(source, Limited(1, false), *picture, transparent));
  EXPECT_EQ(picture->NumColors, 1);
  EXPECT_EQ(transparent, kNoTransparent);
  const uint32_t c = picture->Colors[0];
  // Half of the pixels have red 0 and the others average 128 + 49.5 = 177.5, so the mean is 88.75.
  // The tolerance accepts 87 to 90. Blue is the mirror image.
  EXPECT_NEAR(int(c & 0xFF), (128 + 49.5) / 2, 2);
  EXPECT_NEAR(int((c >> 16) & 0xFF), (128 + 49.5) / 2, 2);
}

// ---------------------------------------------------------------- loading with a limit

class LoadWithLimit : public ::testing::Test {
 protected:
  TempDir Dir;
  // Returns the full path, ready to be passed to a load.
  std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) {
    EXPECT_TRUE(testbmp::WriteFile(Dir / Name, Bytes));
    return Dir / Name;
  }
};

TEST_F(LoadWithLimit, AnIndexedPictureWithinTheLimitIsKeptExactly) {
  // Five different indices against a limit of 5. Colours are counted by use, so index 200 does not
  // make the picture exceed the limit.
  const std::string path = Write("five.bmp", testbmp::Build(testbmp::Cycling({9, 3, 200, 7, 41})));
  auto plain = std::make_unique<T256BmpObject>(path);
  // Dither, Transparent and Anim are set to show that they come back from Settings() unchanged,
  // while the pixels still match the plain load.
  TPictureSettings settings = Limited(5, true);
  settings.Transparent = 2;
  settings.Anim = true;
  auto limited = std::make_unique<T256BmpObject>(path, settings);
  ASSERT_TRUE(limited->Loaded) << limited->Message;
  EXPECT_EQ(limited->Pixels, plain->Pixels);
  EXPECT_EQ(limited->Colors, plain->Colors);
  EXPECT_EQ(limited->NumColors, 5);
  EXPECT_EQ(limited->Settings(), settings);
  EXPECT_EQ(limited->FileHeader.bfOffBits, plain->FileHeader.bfOffBits);
}

TEST_F(LoadWithLimit, AnIndexedPictureOverTheLimitIsReduced) {
  std::vector<uint8_t> indices(40);
  // The indices run from 0 to 39 * 6 = 234, so they fit a byte and are all different.
  for (int n = 0; n < 40; ++n) indices[n] = static_cast<uint8_t>(n * 6);
  const std::string path = Write("forty.bmp", testbmp::Build(testbmp::Cycling(indices)));
  auto limited = std::make_unique<T256BmpObject>(path, Limited(6, false));
  ASSERT_TRUE(limited->Loaded) << limited->Message;
  EXPECT_LE(limited->NumColors, 6);
  EXPECT_GE(limited->NumColors, 5);
  EXPECT_EQ(limited->Transparent, kNoTransparent);
  // The record now describes the picture it holds, as a save writes it.
  EXPECT_EQ(limited->FileHeader.bfType, kBmpSignature);
  EXPECT_EQ(limited->InfoHeader.biBitCount, 8);
}

// A full-colour BMP whose file ends before its pixels loads, black past the end, and
// says that it ended early, as an indexed one does.
TEST_F(LoadWithLimit, AShortFullColourBmpLoadsAndSaysSo) {
  testbmp::Fields s;
  s.biBitCount = 24;
  s.palette.clear();
  // That is 320 * 3 * 10 = 9600 bytes. A row of 960 bytes is already a multiple of four, so BMP
  // row padding does not come into it.
  s.pixels.assign(size_t{kBmpWidth} * 3 * 10, 0xFF);  // ten white rows
  auto picture = std::make_unique<T256BmpObject>(Write("short24.bmp", testbmp::Build(s)), Limited(16, false));
  ASSERT_TRUE(picture->Loaded) << picture->Message;
  EXPECT_TRUE(picture->EndedEarly);
  // Pixels[0] comes from the rows that are in the file, the last pixel from the part past its end.
  EXPECT_EQ(picture->Colors[picture->Pixels[0]], 0xFFFFFFu);
  EXPECT_EQ(picture->Colors[picture->Pixels[kPixelCount - 1]], 0u);
}

struct LimitRefusal {
  const char* Name;
  // A leading '/' means a fixture; a bare name means a file in the test's temporary folder.
  const char* File;
  TPictureSettings Settings;
  const char* Message;
};

// LoadWithLimit brings the folder and Write; WithParamInterface adds the parameter without a
// second ::testing::Test base.
class LimitedLoadRefusal : public LoadWithLimit, public ::testing::WithParamInterface<LimitRefusal> {};

// Every case writes all the files and then loads the one it names. "none.png" is deliberately not
// among them.
TEST_P(LimitedLoadRefusal, SaysWhy) {
  testbmp::Fields wide;
  wide.biBitCount = 24;
  // One more than the 320 that a picture must have.
  wide.biWidth = 321;
  wide.palette.clear();
  Write("wide24.bmp", testbmp::Build(wide));
  Write("text.png", {'h', 'e', 'l', 'l', 'o'});
  // A full-colour PNG cut in the middle of its image data, and a compressed
  // 24-bit BMP, which no reader takes.
  std::vector<uint8_t> cut = testbmp::ReadFile(Fixture("fullcolour-rgba.png"));
  // Half the file still starts with the PNG signature, so it is recognised as a PNG and refused
  // for its missing data, not as an unknown format.
  cut.resize(cut.size() / 2);
  Write("cut.png", cut);
  testbmp::Fields rle24;
  rle24.biBitCount = 24;
  // Compression 1 is run-length coding for 8-bit pixels, which does not go with 24 bits.
  rle24.biCompression = 1;
  rle24.palette.clear();
  Write("rle24.bmp", testbmp::Build(rle24));
  const std::string file = GetParam().File;
  // Drops the '/' before looking in the fixtures folder: "/fullcolour-24bit.bmp" becomes
  // Fixture("fullcolour-24bit.bmp").
  const std::string path = file.find('/') == std::string::npos ? Dir / file : Fixture(file.substr(1));
  auto picture = std::make_unique<T256BmpObject>(path, GetParam().Settings);
  EXPECT_FALSE(picture->Loaded);
  EXPECT_EQ(picture->Message, GetParam().Message);
}

// The messages are compared whole, so a change of wording must be made here too. The first row is
// the one loaded without a limit, and its message is the one that suggests colors=256.
INSTANTIATE_TEST_SUITE_P(
    Reduce, LimitedLoadRefusal,
    ::testing::Values(
        LimitRefusal{"full_colour_without_a_limit", "/fullcolour-24bit.bmp", kLoadedSettings,
                     "Error!!256色を超える画像です。リストの行に colors=256 を付けると減色して読み込みます"},
        LimitRefusal{"wide_full_colour", "wide24.bmp", Limited(8, false), "Error!!画像の幅が320ドットではありません"},
        LimitRefusal{"not_a_picture", "text.png", Limited(8, false), "Error!!BMP でも PNG でもありません"},
        LimitRefusal{"missing", "none.png", Limited(8, false), "Error!!ファイルを読み込む事ができませんでした"},
        // a row that has a limit is never told to add one
        LimitRefusal{"cut_full_colour_png", "cut.png", Limited(16, false),
                     "Error!!フルカラーの PNG が途中で終わっているので減色できません"},
        LimitRefusal{"compressed_full_colour_bmp", "rle24.bmp", Limited(16, false),
                     "Error!!このフルカラーの画像は読めません (対応していない形式か、壊れています)"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
