// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "picture/u256bmp.h"

namespace {

// Checks how one 256-colour layer is merged into a composite. The helpers build both pictures in
// memory, and the tests set fields directly, call Synthesis and then look at Pixels, Colors,
// NumColors and Message. Two numbers stay separate throughout: ColorOffset decides which palette
// entries a layer lands on, while NumColors only counts entries against the limit of 256. The
// fixed cases pin down capacity, mask and index mapping one at a time. The random test then holds
// Synthesis and SynthesisPerPixel against a third reading of the same rules written out in the
// test.
const std::string kNoRoom = "Synthesisエラー：色数が足りません";
const std::string kDone = "合成終了";

// Several tests set no fields after this call and rely on a count, pixels and palette that start
// at zero, such as the palette check for masks that paint nothing.
std::unique_ptr<T256BmpObject> EmptyComposite() { return std::make_unique<T256BmpObject>(""); }

// A layer as loading leaves it: indices 0 .. numColors-1 in use, colour n = 0xC0000 + n.
std::unique_ptr<T256BmpObject> Layer(int32_t numColors, int32_t transparent = 256, int32_t showMask = 15,
                                     int32_t colorOffset = 0) {
  auto bmp = std::make_unique<T256BmpObject>("");
  // The first numColors pixels hold their own position as index, so a test can look up what became
  // of layer index n at Pixels[n]. The guard avoids a division by zero and covers the capacity
  // case with a negative count.
  for (int p = 0; p < kPixelCount; ++p) bmp->Pixels[p] = static_cast<uint8_t>(numColors > 0 ? p % numColors : 0);
  // Each entry has a different value, so a copied colour shows which layer index it came from.
  // None equals the filler 0x123456 that marks untouched entries.
  for (int n = 0; n < kPaletteEntries; ++n) bmp->Colors[n] = 0xC0000 + static_cast<uint32_t>(n);
  bmp->NumColors = numColors;
  bmp->Transparent = transparent;
  bmp->ShowMask = showMask;
  bmp->ColorOffset = colorOffset;
  bmp->Loaded = true;
  return bmp;
}

TEST(SynthesisTest, WorkedExampleOfTwoLayers) {
  auto composite = EmptyComposite();
  const uint32_t a[4] = {0xA00000, 0xA10000, 0xA20000, 0xA30000};
  const uint32_t b[2] = {0xB00000, 0xB10000};

  // Index 1 is transparent, so A needs 3 entries and closes the gap: 0, 2 and 3 become 0, 1 and 2.
  auto layerA = Layer(4, /*transparent*/ 1, /*mask*/ 15, /*offset*/ 0);
  for (int n = 0; n < 4; ++n) layerA->Colors[n] = a[n];
  layerA->Pixels.fill(3);
  layerA->Pixels[0] = 0;
  layerA->Pixels[1] = 1;
  layerA->Pixels[320] = 2;
  layerA->Pixels[321] = 3;
  // Offset 3 puts B just behind A's three entries, so 0 and 1 become 3 and 4. Mask 1 lets only
  // even columns of even file rows through.
  auto layerB = Layer(2, 256, /*mask*/ 1, /*offset*/ 3);
  for (int n = 0; n < 2; ++n) layerB->Colors[n] = b[n];
  layerB->Pixels.fill(0);
  layerB->Pixels[0] = 1;
  layerB->Pixels[1] = 0;
  layerB->Pixels[320] = 1;
  layerB->Pixels[321] = 0;

  ASSERT_TRUE(composite->Synthesis(*layerA));
  EXPECT_EQ(composite->NumColors, 3);
  EXPECT_EQ(composite->Message, kDone);
  ASSERT_TRUE(composite->Synthesis(*layerB));
  EXPECT_EQ(composite->NumColors, 5);
  EXPECT_EQ(composite->Message, kDone);

  // One 2 x 2 block: columns 0 and 1 of file rows 0 and 1, as a row is 320 pixels wide.
  const int cell[4] = {0, 1, 320, 321};
  // B paints only position 0, where its index 1 gives 1 + 3 = 4. Position 1 is transparent in A
  // and masked out in B, so it keeps the starting 0. Positions 320 and 321 keep A's 2 and 3, moved
  // down to 1 and 2.
  const uint8_t indices[4] = {4, 0, 1, 2};
  const uint32_t colours[4] = {b[1], a[0], a[2], a[3]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(composite->Pixels[cell[i]], indices[i]) << "position " << cell[i];
    EXPECT_EQ(composite->Colors[composite->Pixels[cell[i]]], colours[i]) << "position " << cell[i];
  }
  EXPECT_EQ(composite->Colors[3], b[0]);  // B's index 0 is painted at other even cells
  // The layers are not changed.
  EXPECT_EQ(layerA->NumColors, 4);
  EXPECT_EQ(layerA->Pixels[1], 1);
}

// The need is layerColors, less one when transparent is below 256. A merge is accepted when the
// composite's count plus the need is at most 256.
struct CapacityCase {
  int32_t compositeColors;
  int32_t layerColors;
  int32_t transparent;
  bool accepted;
};

class SynthesisCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(SynthesisCapacity, CountsTheNeedAgainst256) {
  const CapacityCase& c = GetParam();
  auto composite = EmptyComposite();
  composite->NumColors = c.compositeColors;
  // Fillers that differ from what a merge would mostly write, so a refusal that had already
  // painted or copied something would show.
  composite->Pixels.fill(9);
  composite->Colors.fill(0x123456);
  auto layer = Layer(c.layerColors, c.transparent, 15, 0);
  EXPECT_EQ(composite->Synthesis(*layer), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(composite->Message, kDone);
  } else {
    EXPECT_EQ(composite->Message, kNoRoom);
    EXPECT_EQ(composite->NumColors, c.compositeColors);
    // ASSERT stops at the first wrong pixel; EXPECT could report every one of them.
    for (uint8_t p : composite->Pixels) ASSERT_EQ(p, 9);
    for (uint32_t col : composite->Colors) ASSERT_EQ(col, 0x123456u);
  }
}

// In the last case the transparent index takes one from INT32_MIN, which no longer fits in 32
// bits. A sum in wider arithmetic would be far below 256 and pass a plain limit check, yet the
// case expects a refusal. INT32_MAX + 2 is the opposite trap: wrapped to 32 bits it turns
// negative.
INSTANTIATE_TEST_SUITE_P(Edges, SynthesisCapacity,
                         ::testing::Values(CapacityCase{250, 7, 3, true},    // need 6: exactly 256
                                           CapacityCase{250, 8, 3, false},   // need 7: 257
                                           CapacityCase{250, 6, 256, true},  // no transparent index
                                           CapacityCase{250, 7, 300, false},
                                           CapacityCase{0, 256, 256, true}, CapacityCase{1, 256, 256, false},
                                           CapacityCase{-5, 256, 256, true},  // counts are not clipped
                                           // huge counts must not wrap round and pass
                                           CapacityCase{1, INT32_MAX, 256, false},
                                           CapacityCase{INT32_MAX, 2, 256, false},
                                           CapacityCase{2, INT32_MIN, 5, false}));

// --- the 2 x 2 mask ------------------------------------------------------------------

class SynthesisMask : public ::testing::TestWithParam<int> {};

TEST_P(SynthesisMask, PaintsByColumnAndFileRowParity) {
  const int mask = GetParam();
  auto composite = EmptyComposite();
  composite->Pixels.fill(200);
  // The single layer index 0 becomes 0 + 7 = 7, which cannot be confused with the filler 200.
  auto layer = Layer(1, 256, mask, 7);
  ASSERT_TRUE(composite->Synthesis(*layer));
  EXPECT_EQ(composite->NumColors, 1);  // grown even when nothing is painted
  bool anyPainted = false;
  for (int j = 0; j < kBmpHeight; ++j)
    for (int x = 0; x < kBmpWidth; ++x) {
      // Bits 1 and 2 are the even column in even and odd file rows, bits 4 and 8 the odd column
      // likewise. Mask 5 therefore paints whole even file rows, and mask 3 whole even columns.
      const int bit = (j % 2 == 0) ? (x % 2 == 0 ? 1 : 4) : (x % 2 == 0 ? 2 : 8);
      const bool painted = (mask & bit) != 0;
      anyPainted |= painted;
      ASSERT_EQ(composite->Pixels[j * 320 + x], painted ? 7 : 200) << "x " << x << " file row " << j;
    }
  // The palette entry is written only along with a painted pixel, so without one it keeps its
  // starting 0.
  EXPECT_EQ(composite->Colors[7], anyPainted ? layer->Colors[0] : 0u);
}

// Only the low four bits count: 16 and INT32_MIN paint nothing, 0x7FFFFFF1 paints as 1 and -1
// paints as 15.
INSTANTIATE_TEST_SUITE_P(Masks, SynthesisMask,
                         ::testing::Values(0, 1, 2, 4, 8, 5, 10, 3, 12, 15, 16, 0x7FFFFFF1, -1, INT32_MIN));

// A colour of the layer that stands only where the mask paints nothing is not taken
// over: its palette entry in the composite keeps what it held.
TEST(SynthesisTest, ColourOnlyInMaskedOutCellsLeavesItsEntry) {
  auto composite = EmptyComposite();
  composite->Colors.fill(0x123456);
  auto layer = Layer(3, 256, kMaskLeftUpper | kMaskLeftLower, 20);  // even columns only
  // The width is even, so p and its column have the same parity. Odd columns get index 2; even
  // columns alternate, p = 0, 2, 4 giving 0, 1, 0, so both other colours are painted.
  for (int p = 0; p < kPixelCount; ++p) layer->Pixels[p] = (p % 2 == 1) ? 2 : static_cast<uint8_t>(p / 2 % 2);
  ASSERT_TRUE(composite->Synthesis(*layer));
  EXPECT_EQ(composite->Colors[20], layer->Colors[0]);
  EXPECT_EQ(composite->Colors[21], layer->Colors[1]);
  EXPECT_EQ(composite->Colors[22], 0x123456u);  // index 2 lies in odd columns only
  EXPECT_EQ(composite->NumColors, 3);
  auto reference = EmptyComposite();
  reference->Colors.fill(0x123456);
  ASSERT_TRUE(SynthesisPerPixel(*reference, *layer));
  EXPECT_EQ(reference->Colors[22], 0x123456u);
}

TEST(SynthesisTest, Bit1PaintsOddScreenRows) {
  auto composite = EmptyComposite();
  auto layer = Layer(1, 256, 1, 1);
  ASSERT_TRUE(composite->Synthesis(*layer));
  // Rows are stored bottom up: screen row 399 is file row 0. As 399 is odd, even file rows are odd
  // screen rows; screen row 1, for example, is file row 398.
  auto at = [&](int x, int y) { return composite->Pixels[x + (399 - y) * 320]; };
  EXPECT_EQ(at(0, 399), 1);
  EXPECT_EQ(at(0, 1), 1);
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(0, 398), 0);
  EXPECT_EQ(at(1, 399), 0);
}

// --- new indices ------------------------------------------------------------------------

struct IndexCase {
  // Becomes part of the test name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* label;
  int32_t numColors;
  int32_t transparent;
  int32_t colorOffset;
  // What the merge adds to NumColors; it can differ from the number of entries written, as with an
  // unused transparent index.
  int32_t need;
  std::vector<int> newIndex;  // per layer index 0 .. numColors-1; -1: left unpainted
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IndexCase. It prints the label for a failing parameter.
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.label; }


class SynthesisIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SynthesisIndex, MapsEveryLayerIndex) {
  const IndexCase& c = GetParam();
  auto composite = EmptyComposite();
  // No case maps to 99, so a pixel still holding it was left unpainted.
  composite->Pixels.fill(99);
  // Kept at 10 whatever the case's offset is, which shows that new indices come from ColorOffset
  // and not from the count.
  composite->NumColors = 10;
  auto layer = Layer(c.numColors, c.transparent, 15, c.colorOffset);
  ASSERT_TRUE(composite->Synthesis(*layer));
  EXPECT_EQ(composite->NumColors, 10 + c.need);
  for (int old = 0; old < c.numColors; ++old) {
    const int expected = c.newIndex[old] < 0 ? 99 : c.newIndex[old];
    ASSERT_EQ(composite->Pixels[old], expected) << "layer index " << old;
    if (c.newIndex[old] >= 0) {
      EXPECT_EQ(composite->Colors[expected], layer->Colors[old]);
    }
  }
}

// A new index is the low byte of old index + offset, less one above the transparent index. In
// TransparentClosesTheHole index 3 gives 3 + 10 - 1 = 12; in OnlyLowByteOfOffset index 2 gives 2 +
// 510 = 512, so 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynthesisIndex,
    ::testing::Values(IndexCase{"NoTransparent", 4, 256, 10, 4, {10, 11, 12, 13}},
                      IndexCase{"TransparentClosesTheHole", 5, 2, 10, 4, {10, 11, -1, 12, 13}},
                      IndexCase{"TransparentFirst", 3, 0, 20, 2, {-1, 20, 21}},
                      IndexCase{"TransparentLast", 3, 2, 20, 2, {20, 21, -1}},
                      // an unused transparent index matches nothing: NumColors entries written, need one less
                      IndexCase{"TransparentUnused", 3, 200, 20, 2, {20, 21, 22}},
                      // negative: every index moves down by one
                      IndexCase{"NegativeTransparent", 3, -1, 0, 2, {255, 0, 1}},
                      IndexCase{"WrapsPast255", 4, 256, 254, 4, {254, 255, 0, 1}},
                      IndexCase{"OnlyLowByteOfOffset", 4, 256, 0x1FE, 4, {254, 255, 0, 1}},
                      IndexCase{"NegativeOffset", 2, 256, -1, 2, {255, 0}},
                      IndexCase{"OneColourTransparent", 1, 0, 30, 0, {-1}},
                      IndexCase{"TransparentIs256", 2, 256, 0, 2, {0, 1}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SynthesisTest, LayersCountUpWithGaps) {
  auto composite = EmptyComposite();
  composite->AddColors(5);
  // Mask 0 paints nothing, yet the count goes from 5 to 8; AddColors(-2) then makes it 6.
  ASSERT_TRUE(composite->Synthesis(*Layer(3, 256, 0, 5)));
  composite->AddColors(-2);
  EXPECT_EQ(composite->NumColors, 6);
  composite->NumColors = INT32_MAX;
  // The count is expected to wrap round here, not to stop at the largest value.
  composite->AddColors(1);
  EXPECT_EQ(composite->NumColors, INT32_MIN);
}

// The merge against a plain pixel-by-pixel reading of the rules, and against the
// picture's own per-pixel reference, over random layers.
TEST(SynthesisTest, AgreesWithPixelByPixelRules) {
  // The fixed seed gives the same build the same layers on each run, so the round number in a
  // failure leads back to its layer.
  std::mt19937 rng(12345);
  for (int round = 0; round < 60; ++round) {
    auto composite = EmptyComposite();
    for (auto& p : composite->Pixels) p = static_cast<uint8_t>(rng());
    for (auto& c : composite->Colors) c = rng() & 0xFFFFFF;
    // From 1 to 256, so the remainder taken for the pixels never divides by zero and fits in a
    // byte.
    const int32_t numColors = 1 + static_cast<int32_t>(rng() % 256);
    // 256 and 1000 stand for no transparent index, negative values move every index down, and the
    // last may or may not occur in the layer.
    const int32_t transparents[] = {256, 1000, -3, -1000, INT32_MIN, static_cast<int32_t>(rng() % 256)};
    auto layer = Layer(numColors, transparents[rng() % 6], static_cast<int32_t>(rng() % 16),
                       static_cast<int32_t>(rng() % 600) - 100);
    for (auto& p : layer->Pixels) p = static_cast<uint8_t>(rng() % numColors);
    // Every other round, flat areas: aligned runs of eight of one index, as in
    // pictures with plain backgrounds, the last index found in them alone.
    if (round % 2 && numColors > 1)
      for (size_t p = 0; p < layer->Pixels.size(); p += 8) {
        const auto run = layer->Pixels.begin() + static_cast<std::ptrdiff_t>(p);
        // About half the runs become flat, one in four of those with the last index and the others
        // with their own first pixel. In the remaining runs the last index is replaced by 0.
        if (rng() % 2)
          std::fill_n(run, 8, static_cast<uint8_t>(rng() % 4 ? *run : numColors - 1));
        else
          std::replace(run, run + 8, static_cast<uint8_t>(numColors - 1), uint8_t{0});
      }
    for (auto& c : layer->Colors) c = rng() & 0xFFFFFF;
    const int32_t need = layer->Transparent < 256 ? numColors - 1 : numColors;
    // Leaves a count from 0 to 256 - need, so the merge always has room. With a need of 256 the
    // remainder is taken by 1 and the count is 0.
    composite->NumColors = static_cast<int32_t>(rng() % static_cast<uint32_t>(257 - need));

    auto expected = std::make_unique<T256BmpObject>(*composite);
    const bool hasTransparent = layer->Transparent < 256;
    // First index that moves down by one. A negative transparent index puts it at 0 or below, so
    // all move; 256 is above every index, so none does.
    const int64_t limit = hasTransparent ? int64_t{layer->Transparent} + 1 : 256;
    for (int j = 0; j < 400; ++j)
      for (int x = 0; x < 320; ++x) {
        const int p = j * 320 + x;
        const int old = layer->Pixels[p];
        if (old == layer->Transparent) continue;
        const int bit = 1 << ((x % 2) * 2 + (j % 2));
        if ((layer->ShowMask & bit) == 0) continue;
        // The cast keeps the low byte, so old index 0 with offset -100 gives 156. Painted layer
        // indices land on different entries, so the order of painting cannot change the palette.
        const uint8_t index = static_cast<uint8_t>(old + layer->ColorOffset - (old < limit ? 0 : 1));
        expected->Pixels[p] = index;
        expected->Colors[index] = layer->Colors[old];
      }
    expected->NumColors += need;

    // Copied before the merge below changes the composite, so that both start from the same
    // picture.
    auto reference = std::make_unique<T256BmpObject>(*composite);
    ASSERT_TRUE(composite->Synthesis(*layer)) << "round " << round;
    ASSERT_TRUE(composite->Pixels == expected->Pixels) << "round " << round;
    ASSERT_TRUE(composite->Colors == expected->Colors) << "round " << round;
    ASSERT_EQ(composite->NumColors, expected->NumColors) << "round " << round;
    ASSERT_TRUE(SynthesisPerPixel(*reference, *layer)) << "round " << round;
    ASSERT_TRUE(reference->Pixels == expected->Pixels) << "round " << round;
    ASSERT_TRUE(reference->Colors == expected->Colors) << "round " << round;
    ASSERT_EQ(reference->NumColors, expected->NumColors) << "round " << round;
    ASSERT_EQ(reference->Message, composite->Message) << "round " << round;
  }
}

// The reference refuses as the merge does, changing nothing but the message.
TEST(SynthesisTest, PerPixelReferenceRefusesLikeTheMerge) {
  auto composite = EmptyComposite();
  composite->NumColors = 250;
  // With index 0 transparent the need is 7, and 250 + 7 = 257 is one too many.
  auto layer = Layer(8, 0);
  const auto before = composite->Pixels;
  EXPECT_FALSE(SynthesisPerPixel(*composite, *layer));
  EXPECT_EQ(composite->Message, kNoRoom);
  EXPECT_EQ(composite->NumColors, 250);
  EXPECT_TRUE(composite->Pixels == before);
}

}  // namespace
