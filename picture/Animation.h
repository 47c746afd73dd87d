// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two animations a composite holds: its four frames, one for each bit of the
// 2 x 2 mask, and the cycling of the animated block at the top of its palette.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "picture/u256bmp.h"

// ---------------------------------------------------------------- frames

// A frame holds one pixel of every 2 x 2 cell: 160 x 200 indices, top row first.
constexpr int kFrameWidth = kBmpWidth / 2;
constexpr int kFrameHeight = kBmpHeight / 2;
constexpr int kFramePixelCount = kFrameWidth * kFrameHeight;  // 32000
using TFrame = std::array<uint8_t, kFramePixelCount>;

// The four mask bits, in the order the frames are played unless told otherwise.
constexpr std::array<int32_t, 4> kFrameBits = {kMaskLeftUpper, kMaskLeftLower, kMaskRightUpper, kMaskRightLower};

constexpr bool IsFrameBit(int32_t Bit) {
  return Bit == kMaskLeftUpper || Bit == kMaskLeftLower || Bit == kMaskRightUpper || Bit == kMaskRightLower;
}

// The frame of mask bit Bit (one of kFrameBits): for every cell, the pixel that Bit
// paints, in the cell's place.
void ExtractFrame(const T256BmpObject& Picture, int32_t Bit, std::span<uint8_t, kFramePixelCount> Frame);
TFrame ExtractFrame(const T256BmpObject& Picture, int32_t Bit);

// The screen point, in the 320 x 400 picture, of frame pixel (Fx, Fy) of Bit.
struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};
TPoint FramePixelOnScreen(int32_t Bit, int Fx, int Fy);

// A play order typed as mask bits ("1, 2, 4, 8", "1 4 2 8", "1248"): digits 1, 2, 4
// and 8, with commas, spaces or hyphens between them. Anything else, or no bit at
// all, or more than kMaxFrameOrder bits, gives nothing.
constexpr size_t kMaxFrameOrder = 64;  // far more than any sequence a start-up screen repeats
std::optional<std::vector<int32_t>> ParseFrameOrder(std::string_view Text);

// ---------------------------------------------------------------- palette cycling

using TPalette = std::array<uint32_t, kPaletteEntries>;

// The size of the cycled block for a typed animation count: the count clamped to
// 0..256, since a palette has no more entries to cycle.
constexpr int32_t CycledEntryCount(int32_t AnimCount) {
  return AnimCount < 0 ? 0 : AnimCount > kPaletteEntries ? kPaletteEntries : AnimCount;
}

// The first animated index of a cycled block of Count entries (256 when there is none).
constexpr int FirstAnimIndex(int32_t Count) { return kPaletteEntries - CycledEntryCount(Count); }

// Colors with its top Count entries (clamped as above) rotated by Step: the colour of
// an entry moves Step entries up (towards 255) and wraps round to the block's first
// entry; a negative Step moves the colours down. The entries below stay.
TPalette CyclePalette(const TPalette& Colors, int32_t Count, int64_t Step);
