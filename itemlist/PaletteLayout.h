// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a composition put every row's colours: the palette range it gave each row,
// which pictures the merge refused, and for every palette index the row that owns
// it and how many rows claim it. Compose fills it as it composes, so the layout is
// always the one the saved file has.
#include <array>
#include <cstdint>
#include <vector>

#include "items/uItms.h"
#include "picture/u256bmp.h"

// One row of the list as the composition saw it.
struct TRowLayout {
  TItemBaseObject* Item = nullptr;
  int32_t Offset = 0;      // the first palette index given to the row
  int32_t Count = 0;       // the entries it takes (GetNumColors); may be 0 or negative
  bool Anim = false;       // the entries lie in the animated block
  bool Picture = false;    // a picture row (else a gap row, the free-entry row included)
  bool Refused = false;    // a picture the merge refused for want of entries: not painted
};

// One palette index.
struct TPaletteSlot {
  int Owner = -1;  // the row (index into Rows) whose range holds it last in the merge order, that is the
                   // topmost such row; -1 when no row's range holds it
  int Claims = 0;  // how many rows' ranges hold it (after the wrap modulo 256)
};

struct TPaletteLayout {
  std::vector<TRowLayout> Rows;  // top row first, as in the list box
  std::array<TPaletteSlot, kPaletteEntries> Slots{};
  int RestRow = -1;          // the free-entry row
  int32_t StillTotal = 0;    // entries of the still rows; the animated block starts here
  int32_t AnimTotal = 0;     // entries of the animated rows

  // The palette indices that more than one row claims, ascending.
  std::vector<int> Overlaps() const;
  // The rows whose pictures the merge refused, top first.
  std::vector<int> RefusedRows() const;
  // The rows whose count is negative, top first: a gap typed below 0, or the
  // free-entry row of an over-full list. Their ranges make the others wrap round
  // the palette and overlap.
  std::vector<int> NegativeRows() const;
  // The rows other than the free-entry row need more than the 256 entries: the free
  // row's count is negative.
  bool Overfull() const;
  // The entries the rows other than the free-entry row need (256 minus its count).
  int32_t RowsTotal() const;

  // Records Row's range in Slots. Called for the rows in merge order, bottom row first.
  void Claim(int Row);
};
