// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/MemoryControls.h"

#include <algorithm>

// Behaves like a single-selection list box: the selection follows its row when rows
// above it are inserted or deleted, and is cleared when its own row is deleted.

int TMemoryListBox::Count() const { return static_cast<int>(Rows.size()); }

TItemBaseObject* TMemoryListBox::Object(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Rows[static_cast<size_t>(Index)].second;
}

std::string TMemoryListBox::Text(int Index) const {
  if (Index < 0 || Index >= Count()) return std::string();
  return Rows[static_cast<size_t>(Index)].first;
}

void TMemoryListBox::Insert(int Index, const std::string& SjisText, TItemBaseObject* Item) {
  Index = std::clamp(Index, 0, Count());
  Rows.insert(Rows.begin() + Index, {SjisText, Item});
  if (Selected >= Index) ++Selected;
}

void TMemoryListBox::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count()) return;
  std::swap(Rows[static_cast<size_t>(Index1)], Rows[static_cast<size_t>(Index2)]);
}

void TMemoryListBox::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  Rows.erase(Rows.begin() + Index);
  if (Selected == Index)
    Selected = -1;
  else if (Selected > Index)
    --Selected;
}

void TMemoryListBox::SetText(int Index, const std::string& SjisText) {
  if (Index < 0 || Index >= Count()) return;
  Rows[static_cast<size_t>(Index)].first = SjisText;
}

int TMemoryListBox::IndexOfObject(const TItemBaseObject* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (Rows[static_cast<size_t>(i)].second == Item) return i;
  return -1;
}

void TMemoryListBox::Clear() {
  Rows.clear();
  Selected = -1;
}

int TMemoryListBox::ItemIndex() const { return Selected; }

// An index outside the rows selects nothing.
void TMemoryListBox::SetItemIndex(int Index) { Selected = (Index >= 0 && Index < Count()) ? Index : -1; }
