// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/Animation.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where Bit's pixel lies in a cell: its column parity and its file-row parity.
struct TCellPlace {
  int Dx = 0;  // 0 for the even column, 1 for the odd one
  int Dj = 0;  // 0 for the even file row, 1 for the odd one
};

TCellPlace CellPlaceOf(int32_t Bit) {
  for (int dj = 0; dj < 2; ++dj)
    for (int dx = 0; dx < 2; ++dx)
      if (MaskBitAt(dx, dj) == Bit) return {dx, dj};
  std::abort();  // not a mask bit: a caller's mistake
}

// The file row that holds frame row Fy (top first) of a bit with file-row parity Dj.
// Cell row Fy covers the file rows 398 - 2 Fy (even) and 399 - 2 Fy (odd).
int FileRowOf(int Fy, int Dj) { return kBmpHeight - 2 - 2 * Fy + Dj; }

// Dst[fx] := Row[2 fx + Dx] for the 160 cells of a picture row.
void TakeColumn(const uint8_t* Row, int Dx, uint8_t* Dst) {
  int fx = 0;
#if defined(__SSE2__)
  // 32 pixels are 16 cells: as 16-bit lanes (even column in the low byte), keep the
  // wanted byte of every lane and pack the lanes into bytes.
  static_assert(kFrameWidth % 16 == 0, "a row is a whole number of 16-cell blocks");
  // The wanted byte is shifted down (by 0 or 8 bits, one count for the whole row, so
  // that the loop has no branch) and the other one cleared.
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i shift = _mm_cvtsi32_si128(8 * Dx);
  for (; fx < kFrameWidth; fx += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + 2 * fx));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + 2 * fx + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + fx),
                     _mm_packus_epi16(_mm_and_si128(_mm_srl_epi16(a, shift), lowBytes),
                                      _mm_and_si128(_mm_srl_epi16(b, shift), lowBytes)));
  }
#endif
  for (; fx < kFrameWidth; ++fx) Dst[fx] = Row[2 * fx + Dx];
}

}  // namespace

void ExtractFrame(const T256BmpObject& Picture, int32_t Bit, std::span<uint8_t, kFramePixelCount> Frame) {
  const TCellPlace place = CellPlaceOf(Bit);
  for (int fy = 0; fy < kFrameHeight; ++fy)
    TakeColumn(Picture.Pixels.data() + FileRowOf(fy, place.Dj) * kBmpWidth, place.Dx, Frame.data() + fy * kFrameWidth);
}

TFrame ExtractFrame(const T256BmpObject& Picture, int32_t Bit) {
  TFrame frame;
  ExtractFrame(Picture, Bit, frame);
  return frame;
}

TPoint FramePixelOnScreen(int32_t Bit, int Fx, int Fy) {
  const TCellPlace place = CellPlaceOf(Bit);
  return {2 * Fx + place.Dx, kBmpHeight - 1 - FileRowOf(Fy, place.Dj)};
}

std::optional<std::vector<int32_t>> ParseFrameOrder(std::string_view Text) {
  std::vector<int32_t> order;
  for (char c : Text) {
    if (c == ',' || c == ' ' || c == '-' || c == '\t') continue;
    const int32_t bit = c >= '0' && c <= '9' ? c - '0' : 0;
    if (!IsFrameBit(bit) || order.size() == kMaxFrameOrder) return std::nullopt;
    order.push_back(bit);
  }
  if (order.empty()) return std::nullopt;
  return order;
}

TPalette CyclePalette(const TPalette& Colors, int32_t Count, int64_t Step) {
  const int32_t n = CycledEntryCount(Count);
  const int first = kPaletteEntries - n;
  const int rest = n == 0 ? 0 : static_cast<int>(Step % n);  // -(n - 1) to n - 1
  const int shift = rest < 0 ? rest + n : rest;
  // Entry first + k moves to first + (k + shift) mod n: the block's lower n - shift
  // entries move up by shift, its upper shift entries wrap round to its start. One
  // named result, built in place.
  TPalette cycled;
  const auto from = Colors.begin();
  std::copy(from, from + first, cycled.begin());
  std::copy(from + first, from + (kPaletteEntries - shift), cycled.begin() + first + shift);
  std::copy(from + (kPaletteEntries - shift), Colors.end(), cycled.begin() + first);
  return cycled;
}
