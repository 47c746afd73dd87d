// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader of one file format hands to the loader, which compacts the palette
// to the indices in use: the file's own indices and palette, as they stand.
#include <bitset>
#include <cstdint>
#include <span>

#include "picture/u256bmp.h"

struct TIndexedRead {
  TLoadResult Result = TLoadResult::Loaded;
  // The file's palette indices, rows bottom-up: the record's own Pixels or, where
  // they already stand so in the file, the file's bytes. Fewer than kPixelCount when
  // the file ends inside them; the missing pixels are index 0.
  std::span<const uint8_t> Indices;
  // The bits of one index in Indices; below 8 they are packed, the leftmost pixel in
  // the highest bits of its byte, and Indices holds the whole picture.
  int PackedBits = 8;
  bool EndedEarly = false;
  // Palette entries, as the file numbers them, that the file marks fully transparent.
  std::bitset<kPaletteEntries> Clear;
};

// A refusal: no indices.
inline TIndexedRead Refused(TLoadResult Result) {
  TIndexedRead read;
  read.Result = Result;
  return read;
}
