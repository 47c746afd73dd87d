// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/PaletteLayout.h"

#include <algorithm>

#include "platform/wrap.h"

std::vector<int> TPaletteLayout::Overlaps() const {
  std::vector<int> overlaps;
  for (int i = 0; i < kPaletteEntries; ++i)
    if (Slots[i].Claims > 1) overlaps.push_back(i);
  return overlaps;
}

std::vector<int> TPaletteLayout::RefusedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
    if (Rows[i].Refused) rows.push_back(i);
  return rows;
}

std::vector<int> TPaletteLayout::NegativeRows() const {
  std::vector<int> rows;
  for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
    if (Rows[static_cast<size_t>(i)].Count < 0) rows.push_back(i);
  return rows;
}

bool TPaletteLayout::Overfull() const { return RestRow >= 0 && Rows[static_cast<size_t>(RestRow)].Count < 0; }

int32_t TPaletteLayout::RowsTotal() const {
  return RestRow >= 0 ? WrapSub(kPaletteEntries, Rows[static_cast<size_t>(RestRow)].Count) : 0;
}

void TPaletteLayout::Claim(int Row) {
  const TRowLayout& row = Rows[static_cast<size_t>(Row)];
  // A range longer than the palette holds every index once.
  const int32_t length = std::clamp<int32_t>(row.Count, 0, kPaletteEntries);
  for (int32_t k = 0; k < length; ++k) {
    // Indices are formed modulo 256 from the offset's low byte, as the merge forms them.
    const auto index = static_cast<uint8_t>(static_cast<uint32_t>(row.Offset) + static_cast<uint32_t>(k));
    Slots[index].Owner = Row;
    ++Slots[index].Claims;
  }
}
