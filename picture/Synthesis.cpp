// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Layer synthesis: merging one picture, the layer, into a composite.
//
// The rule, for every pixel p = j * 320 + x of the layer (j = 0 is the bottom row):
//   old := Layer.Pixels[p]
//   leave the composite's pixel alone when old is the transparent index, or when
//   the mask bit of (x, j) is clear;
//   otherwise new := old + offset below the limit, old + offset - 1 from the limit
//   upward (closing the hole the transparent index leaves), modulo 256, and
//   Pixels[p] := new, Colors[new] := Layer.Colors[old].
// SynthesisPerPixel says exactly that; Synthesis does the same eight pixels at a time.
#include <array>
#include <cstring>

#include "picture/Groups.h"
#include "picture/u256bmp.h"
#include "platform/wrap.h"

namespace {

const char* const kSynthesisError = "Synthesisエラー：";
const char* const kNoRoom = "色数が足りません";
const char* const kSynthesisDone = "合成終了";

// The capacity test: the layer's entries must fit beside those already taken.
// Counted in 64 bits so that a huge count cannot wrap round and pass.
bool HasRoomFor(const T256BmpObject& Composite, int32_t Need) { return LayerFits(Composite.NumColors, Need); }

// Below the limit an index goes to offset + index; from it upward to one less.
int64_t IndexLimit(const T256BmpObject& Layer) {
  return HasTransparent(Layer.Transparent) ? int64_t{Layer.Transparent} + 1 : kPaletteEntries;
}

// ---------------------------------------------------------------- eight pixels at a time

using TIndexTable = std::array<uint8_t, kPaletteEntries>;

// The new index of layer index Old, formed modulo 256 from the low byte of the offset.
uint8_t NewIndex(uint32_t Old, uint32_t Offset, int64_t Limit) {
  return static_cast<uint8_t>(Old + Offset - (Old < Limit ? 0 : 1));
}

uint32_t OffsetByte(const T256BmpObject& Layer) { return static_cast<uint32_t>(Layer.ColorOffset) & 0xFF; }

// The new index of every layer index.
TIndexTable NewIndexTable(const T256BmpObject& Layer) {
  const int64_t limit = IndexLimit(Layer);
  const uint32_t offset = OffsetByte(Layer);
  TIndexTable table;
  for (uint32_t old = 0; old < kPaletteEntries; ++old) table[old] = NewIndex(old, offset, limit);
  return table;
}

// A group is eight pixels of a row held as one little-endian word: byte b is column x + b.
constexpr uint64_t kLowBytes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = kLowBytes << 7;
constexpr uint64_t kAllBytes = ~uint64_t{0};
constexpr uint64_t kEvenColumns = 0x00FF00FF00FF00FFULL;  // bytes 0, 2, 4, 6
constexpr uint64_t kOddColumns = ~kEvenColumns;           // bytes 1, 3, 5, 7
static_assert(kBmpWidth % kGroup == 0, "a row is a whole number of groups");

// 0xFF in every byte of word that is not zero, 0x00 in every zero byte. Adding 0x7F
// to a byte's low seven bits carries into its high bit exactly when they are not all
// zero; the byte's own high bit counts as well. No carry crosses into the next byte.
uint64_t NonZeroBytes(uint64_t word) {
  const uint64_t high = (((word & ~kHighBits) + ~kHighBits) | word) & kHighBits;
  return (high >> 7) * 0xFF;
}

// The transparent index as a byte pattern. An index outside 0..255 matches no pixel.
struct TTransparentBytes {
  bool Matches = false;
  uint64_t Pattern = 0;  // the index in every byte
  explicit TTransparentBytes(int32_t Transparent)
      : Matches(IsPaletteIndex(Transparent)), Pattern(Matches ? kLowBytes * static_cast<uint64_t>(Transparent) : 0) {}
  // 0xFF in the bytes of group that are not the transparent index.
  uint64_t Opaque(uint64_t group) const { return Matches ? NonZeroBytes(group ^ Pattern) : kAllBytes; }
};

// How the mask treats one row. Layer indices are marked in painted[] where they are
// painted; a pixel of an unpainted column marks the dummy half [256, 512) instead,
// so that marking needs no branch.
struct TRowPlan {
  uint64_t Columns = 0;  // 0xFF in the bytes of the painted columns
  size_t MarkEven = kPaletteEntries, MarkOdd = kPaletteEntries;
  TRowPlan(int32_t Mask, int j) {
    const bool even = (Mask & MaskBitAt(0, j)) != 0;
    const bool odd = (Mask & MaskBitAt(1, j)) != 0;
    Columns = (even ? kEvenColumns : 0) | (odd ? kOddColumns : 0);
    MarkEven = even ? 0 : kPaletteEntries;
    MarkOdd = odd ? 0 : kPaletteEntries;
  }
  bool PaintsNothing() const { return Columns == 0; }
};

// A group whose every pixel is painted: its new indices gathered into a word.
inline uint64_t WholeGroup(uint64_t group, const TIndexTable& newIndex, uint8_t* painted) {
  uint64_t fresh = 0;
#pragma GCC unroll 8
  for (int b = 0; b < 8 * kGroup; b += 8) {
    const auto v = static_cast<uint8_t>(group >> b);
    fresh |= static_cast<uint64_t>(newIndex[v]) << b;
    painted[v] = 1;
  }
  return fresh;
}

// Any other group: the new indices gathered into a word, to be blended into the
// composite's word under the bytes that are painted.
inline uint64_t PartGroup(const uint8_t* src, const TIndexTable& newIndex, uint8_t* painted, const TRowPlan& plan) {
  uint64_t fresh = 0;
#pragma GCC unroll 4
  for (int b = 0; b < kGroup; b += 2) {
    const uint8_t even = src[b], odd = src[b + 1];
    fresh |= static_cast<uint64_t>(newIndex[even]) << (8 * b) | static_cast<uint64_t>(newIndex[odd]) << (8 * b + 8);
    painted[even + plan.MarkEven] = 1;
    painted[odd + plan.MarkOdd] = 1;
  }
  return fresh;
}

// One row of the layer into the same row of the composite.
inline void MergeRow(const uint8_t* src, uint8_t* dst, const TRowPlan& plan, const TTransparentBytes& transparent,
                     const TIndexTable& newIndex, uint8_t* painted) {
  if (plan.Columns == kAllBytes && !transparent.Matches) {
    // Every pixel of the row is painted (the mask's common case, no transparent
    // index). A group that holds the same eight indices as the one before it paints
    // what that one did: its new word and its marks are known, so a flat area costs
    // a comparison a group.
    uint64_t previous = ~LoadGroup(src), fresh = 0;  // no group before the first
    for (int x = 0; x < kBmpWidth; x += kGroup) {
      const uint64_t group = LoadGroup(src + x);
      if (group != previous) {
        previous = group;
        fresh = WholeGroup(group, newIndex, painted);
      }
      StoreGroup(dst + x, fresh);
    }
    return;
  }
  for (int x = 0; x < kBmpWidth; x += kGroup) {
    const uint64_t group = LoadGroup(src + x);
    const uint64_t paint = plan.Columns & transparent.Opaque(group);
    if (paint != kAllBytes) {
      StoreGroup(dst + x, (LoadGroup(dst + x) & ~paint) | (PartGroup(src + x, newIndex, painted, plan) & paint));
      continue;
    }
    // A group of one index (a flat area) marks it once.
    const auto first = static_cast<uint8_t>(group);
    if (group == kLowBytes * first) {
      painted[first] = 1;
      StoreGroup(dst + x, kLowBytes * newIndex[first]);
    } else {
      StoreGroup(dst + x, WholeGroup(group, newIndex, painted));
    }
  }
}

}  // namespace

namespace {

// Paints Layer's pixels into Pixels, marking in Painted (512 entries, the upper half
// a dummy) the indices painted.
void MergePixels(const T256BmpObject& Layer, const TIndexTable& NewIndex, uint8_t* Pixels, uint8_t* Painted) {
  const TTransparentBytes transparent(Layer.Transparent);
  for (int j = 0; j < kBmpHeight; ++j) {
    const TRowPlan plan(Layer.ShowMask, j);
    if (plan.PaintsNothing()) continue;
    MergeRow(Layer.Pixels.data() + j * kBmpWidth, Pixels + j * kBmpWidth, plan, transparent, NewIndex, Painted);
  }
}

// Within one layer no two painted indices share a new index, so the colours can be
// taken over once per index instead of once per pixel.
void TakeColors(T256BmpObject& Composite, const T256BmpObject& Layer, const TIndexTable& NewIndex,
                const uint8_t* Painted) {
  for (int old = 0; old < kPaletteEntries; ++old)
    if (Painted[old] && old != Layer.Transparent) Composite.Colors[NewIndex[old]] = Layer.Colors[old];
}

}  // namespace

bool T256BmpObject::Synthesis(const T256BmpObject& Layer) {
  Message = kSynthesisError;
  const int32_t need = LayerEntryCount(Layer.NumColors, Layer.Transparent);
  if (!HasRoomFor(*this, need)) {
    Message += kNoRoom;
    return false;
  }
  const TIndexTable newIndex = NewIndexTable(Layer);
  uint8_t painted[2 * kPaletteEntries] = {};
  MergePixels(Layer, newIndex, Pixels.data(), painted);
  TakeColors(*this, Layer, newIndex, painted);
  NumColors = WrapAdd(NumColors, need);
  Message = kSynthesisDone;
  return true;
}

bool T256BmpObject::SynthesisColors(const T256BmpObject& Layer, const TPaintedIndices& Painted) {
  Message = kSynthesisError;
  const int32_t need = LayerEntryCount(Layer.NumColors, Layer.Transparent);
  if (!HasRoomFor(*this, need)) {
    Message += kNoRoom;
    return false;
  }
  // The colours as TakeColors takes them, for the painted indices alone.
  const int64_t limit = IndexLimit(Layer);
  const uint32_t offset = OffsetByte(Layer);
  for (int k = 0; k < Painted.Count; ++k) {
    const uint8_t old = Painted.Indices[static_cast<size_t>(k)];
    Colors[NewIndex(old, offset, limit)] = Layer.Colors[old];
  }
  NumColors = WrapAdd(NumColors, need);
  Message = kSynthesisDone;
  return true;
}

TPaintedIndices PaintedIndices(const T256BmpObject& Layer) {
  // Marked as MergePixels marks them: an unpainted column marks the dummy half.
  uint8_t painted[2 * kPaletteEntries] = {};
  for (int j = 0; j < kBmpHeight; ++j) {
    const TRowPlan plan(Layer.ShowMask, j);
    if (plan.PaintsNothing()) continue;
    const uint8_t* src = Layer.Pixels.data() + j * kBmpWidth;
    uint64_t previous = ~LoadGroup(src);  // no group before the first
    for (int x = 0; x < kBmpWidth; x += kGroup) {
      const uint64_t group = LoadGroup(src + x);
      if (group == previous) continue;  // its indices are marked
      previous = group;
#pragma GCC unroll 4
      for (int b = 0; b < 8 * kGroup; b += 16) {
        painted[((group >> b) & 0xFF) + plan.MarkEven] = 1;
        painted[((group >> (b + 8)) & 0xFF) + plan.MarkOdd] = 1;
      }
    }
  }
  TPaintedIndices result;
  for (int old = 0; old < kPaletteEntries; ++old)
    if (painted[old] && old != Layer.Transparent) result.Indices[static_cast<size_t>(result.Count++)] = static_cast<uint8_t>(old);
  return result;
}

bool SynthesisPerPixel(T256BmpObject& Composite, const T256BmpObject& Layer) {
  Composite.Message = kSynthesisError;
  const int32_t need = LayerEntryCount(Layer.NumColors, Layer.Transparent);
  if (!HasRoomFor(Composite, need)) {
    Composite.Message += kNoRoom;
    return false;
  }
  const int64_t limit = IndexLimit(Layer);
  for (int j = 0; j < kBmpHeight; ++j) {
    for (int x = 0; x < kBmpWidth; ++x) {
      const int p = j * kBmpWidth + x;
      const uint8_t old = Layer.Pixels[p];
      if (old == Layer.Transparent) continue;
      if ((Layer.ShowMask & MaskBitAt(x, j)) == 0) continue;
      const auto index = static_cast<uint8_t>(uint32_t{old} + static_cast<uint32_t>(Layer.ColorOffset) - (old < limit ? 0 : 1));
      Composite.Pixels[p] = index;
      Composite.Colors[index] = Layer.Colors[old];
    }
  }
  Composite.NumColors = WrapAdd(Composite.NumColors, need);
  Composite.Message = kSynthesisDone;
  return true;
}
