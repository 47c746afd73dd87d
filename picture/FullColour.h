// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Full-colour pictures as 8-bit RGBA: a PNG of any colour type and depth (through
// libpng), or a 16, 24 or 32-bit BMP, uncompressed or with bit fields. The size
// rule is the indexed picture's: 320 x 400.
#include <cstdint>
#include <span>
#include <vector>

#include "picture/u256bmp.h"

constexpr int kRgbaChannels = 4;
constexpr size_t kRgbaBytes = size_t{kPixelCount} * kRgbaChannels;

// A decoded picture: red, green, blue, alpha per pixel, rows in the indexed
// picture's order (bottom row first), so that pixel p of Rgba is Pixels[p].
struct TRgbaPicture {
  std::vector<uint8_t> Rgba;  // kRgbaBytes once decoded
  // A BMP whose file ended before its pixels did: the missing pixels are black.
  bool EndedEarly = false;
};

// Decodes Bytes (a whole file) into Picture. Loaded, or BadWidth / BadHeight for a
// picture of another size; Not256Colors for anything that is neither a PNG nor a 16,
// 24 or 32-bit BMP; Damaged or TooMuchData for such a PNG (PngScan.h);
// FullColourEndedEarly for a PNG whose image data ends before the picture does, and
// FullColourUnreadable for a PNG that libpng cannot decode otherwise or a BMP of a
// kind this reader does not take.
TLoadResult DecodeFullColour(std::span<const uint8_t> Bytes, TRgbaPicture& Picture);

// The indexed picture's pixels in their colours, all opaque.
TRgbaPicture RgbaFromIndexed(const T256BmpObject& Picture);
