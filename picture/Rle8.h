// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-length encoded pixels, as BMP files hold them: 8-bit indices (compression 1)
// or 4-bit ones (compression 2).
//
// The stream is a sequence of two-byte codes, read from the bottom row up:
//   n v      (n > 0) n pixels of index v; with 4 bits, n pixels that take the
//            high and the low half of v in turn;
//   0 0      end of the row: go on at column 0 of the next row up;
//   0 1      end of the picture;
//   0 2 dx dy  move dx columns right and dy rows up;
//   0 n ...  (n >= 3) n indices as they stand (with 4 bits, two a byte, the high
//            half first), padded to an even number of bytes.
#include <array>
#include <cstdint>
#include <span>

#include "picture/u256bmp.h"

// Decodes Stream into Pixels (rows bottom-up). Every pixel the stream does not reach
// is index 0. A run that goes past the end of its row is cut there (the row does not
// wrap), and nothing is written outside the picture. The stream ends at its end-of-
// picture code, at its last byte, or once it has moved above the top row. True
// unless it ran out of bytes before the end-of-picture code or the top row.
bool DecodeRle8(std::span<const uint8_t> Stream, std::array<uint8_t, kPixelCount>& Pixels);
// The same rules with 4-bit indices.
bool DecodeRle4(std::span<const uint8_t> Stream, std::array<uint8_t, kPixelCount>& Pixels);
