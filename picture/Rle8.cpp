// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/Rle8.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfRow = 0;
constexpr uint8_t kEndOfPicture = 1;
constexpr uint8_t kDelta = 2;

// Where the next pixel goes. The column saturates at the row's end, where nothing
// more of the row is written; the row only ever grows.
class TCursor {
 public:
  explicit TCursor(std::array<uint8_t, kPixelCount>& Pixels) : FPixels(Pixels) {}

  bool AbovePicture() const { return FRow >= kBmpHeight; }
  // Pixels of the row still free to the right of the cursor.
  size_t RoomInRow() const { return static_cast<size_t>(kBmpWidth - FColumn); }
  uint8_t* At() { return FPixels.data() + static_cast<size_t>(FRow) * kBmpWidth + FColumn; }

  void Right(size_t Count) { FColumn += static_cast<int>(std::min(Count, RoomInRow())); }
  void Up(int Rows) { FRow = std::min(FRow + Rows, kBmpHeight); }
  void NextRow() {
    FColumn = 0;
    Up(1);
  }

 private:
  std::array<uint8_t, kPixelCount>& FPixels;
  int FColumn = 0;
  int FRow = 0;  // file row: 0 is the bottom row
};

// The index of pixel k of a 4-bit run or absolute group: the high half of its byte
// first.
constexpr uint8_t NibbleAt(uint8_t Byte, size_t k) { return (k & 1) ? (Byte & 0x0F) : (Byte >> 4); }

template <bool Nibbles>
bool DecodeRle(std::span<const uint8_t> Stream, std::array<uint8_t, kPixelCount>& Pixels) {
  Pixels.fill(0);
  TCursor cursor(Pixels);
  size_t i = 0;
  while (!cursor.AbovePicture() && Stream.size() - i >= 2) {
    const uint8_t first = Stream[i];
    const uint8_t second = Stream[i + 1];
    i += 2;
    if (first != kEscape) {  // a run of one index (or of two, in turn)
      const size_t written = std::min<size_t>(first, cursor.RoomInRow());
      if constexpr (Nibbles) {
        uint8_t* at = cursor.At();
        for (size_t k = 0; k < written; ++k) at[k] = NibbleAt(second, k);
      } else {
        std::memset(cursor.At(), second, written);
      }
      cursor.Right(first);
    } else if (second == kEndOfRow) {
      cursor.NextRow();
    } else if (second == kEndOfPicture) {
      return true;
    } else if (second == kDelta) {
      if (Stream.size() - i < 2) return false;
      cursor.Right(Stream[i]);
      cursor.Up(Stream[i + 1]);
      i += 2;
    } else {  // indices as they stand; the stream may end inside them
      const size_t count = second;
      const size_t bytes = Nibbles ? (count + 1) / 2 : count;
      const size_t present = std::min(bytes, Stream.size() - i);
      if constexpr (Nibbles) {
        const size_t written = std::min({count, 2 * present, cursor.RoomInRow()});
        uint8_t* at = cursor.At();
        for (size_t k = 0; k < written; ++k) at[k] = NibbleAt(Stream[i + k / 2], k);
      } else {
        std::memcpy(cursor.At(), Stream.data() + i, std::min(present, cursor.RoomInRow()));
      }
      cursor.Right(count);
      i += std::min(bytes + (bytes & 1), Stream.size() - i);
    }
  }
  return cursor.AbovePicture();
}

}  // namespace

bool DecodeRle8(std::span<const uint8_t> Stream, std::array<uint8_t, kPixelCount>& Pixels) {
  return DecodeRle<false>(Stream, Pixels);
}

bool DecodeRle4(std::span<const uint8_t> Stream, std::array<uint8_t, kPixelCount>& Pixels) {
  return DecodeRle<true>(Stream, Pixels);
}
