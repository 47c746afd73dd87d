// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The BMP file: 1, 2, 4 or 8 bits a pixel, uncompressed, RLE4 (4 bits) or RLE8
// (8 bits), rows bottom-up or top-down (a negative height), with any Windows info
// header of 40 bytes or more.
#include <array>
#include <cstdint>
#include <span>

#include "picture/IndexedRead.h"
#include "picture/u256bmp.h"

// Packed rows: indices of Bits bits (1, 2, 4 or 8), the leftmost pixel in the highest
// bits of its byte. MarkPackedIndices sets Used of every index that Packed holds;
// UnpackThrough writes every pixel of Packed as Table[index], one byte a pixel, to
// Out (8 / Bits bytes for each byte of Packed).
void MarkPackedIndices(std::span<const uint8_t> Packed, int Bits, std::array<bool, kPaletteEntries>& Used);
void UnpackThrough(std::span<const uint8_t> Packed, int Bits, const std::array<uint8_t, kPaletteEntries>& Table,
                   uint8_t* Out);

// Whether Bytes begin with "BM".
bool HasBmpSignature(std::span<const uint8_t> Bytes);

// Reads the headers into Into.FileHeader and Into.InfoHeader (a field the file does
// not supply is 0), checks them and reads the palette into Into.Colors and, unless
// they can be taken from Bytes as they stand (8 bits, or a whole bottom-up picture of
// fewer bits, packed), the indices into Into.Pixels.
//
// The checks, in order: the bit count (1, 2, 4 or 8; 16, 24 and 32 are full
// colour), the width (320), the height (400 or -400), the info header (at least 40
// bytes) and the compression (none, or RLE of the bit count's own kind).
//
// The palette follows the info header: biClrUsed entries, 0 standing for all the
// bit count can index; only the first 256 are kept. The pixels start at bfOffBits
// when it lies at or past the end of the palette and inside the file, otherwise
// right after the palette. Pixels of fewer bits become the same indices in 8 bits.
TIndexedRead ReadBmp(std::span<const uint8_t> Bytes, T256BmpObject& Into);
