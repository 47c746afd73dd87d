// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "itemlist/MemoryControls.h"

namespace {

// Rows "a", "b", "c", "d"; each case starts with one of them selected (or none),
// runs one operation and expects the selection and the texts.
struct SelectionCase {
  // Becomes the last part of the test's name through the generator at the end of the suite, so it
  // must be unique and hold only letters, digits and underscores.
  const char* Label;
  // Row index counted from 0 at the top; -1 means that no row is selected.
  int Selected;
  std::function<void(TMemoryListBox&)> Operation;
  int ExpectedSelected;
  std::string ExpectedTexts;
};

// Joins the rows from the top with no separator, so row boundaries show only while each text is
// one character; an empty box gives "".
std::string Texts(const TMemoryListBox& box) {
  std::string texts;
  for (int i = 0; i < box.Count(); ++i) texts += box.Text(i);
  return texts;
}

class ListBoxSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ListBoxSelectionTest, SelectionAfterOperation) {
  const SelectionCase& c = GetParam();
  TMemoryListBox box;
  // Each insert at 0 pushes the earlier rows down, so "d" going in first ends up last: a, b, c, d.
  for (const char* t : {"d", "c", "b", "a"}) box.Insert(0, t, nullptr);
  // Selected only once the rows are there, because inserting above a selected row moves the index.
  box.SetItemIndex(c.Selected);
  c.Operation(box);
  EXPECT_EQ(box.ItemIndex(), c.ExpectedSelected);
  EXPECT_EQ(Texts(box), c.ExpectedTexts);
}

// Insert and Delete keep the selection on its row: with "c" selected at 2, Delete(0) leaves "bcd"
// and index 1. Exchange keeps the index instead: with 1 selected, Exchange(1, 2) gives "acbd", so
// the selection passes from "b" to "c".
INSTANTIATE_TEST_SUITE_P(
    ListBox, ListBoxSelectionTest,
    ::testing::Values(
        SelectionCase{"SetTextKeepsIndex", 2, [](TMemoryListBox& b) { b.SetText(2, "x"); }, 2, "abxd"},
        SelectionCase{"ExchangeKeepsIndex", 1, [](TMemoryListBox& b) { b.Exchange(1, 2); }, 1, "acbd"},
        SelectionCase{"ExchangeElsewhereKeepsIndex", 0, [](TMemoryListBox& b) { b.Exchange(2, 3); }, 0, "abdc"},
        SelectionCase{"DeleteSelectedSelectsNone", 2, [](TMemoryListBox& b) { b.Delete(2); }, -1, "abd"},
        SelectionCase{"DeleteAboveFollowsRow", 2, [](TMemoryListBox& b) { b.Delete(0); }, 1, "bcd"},
        SelectionCase{"DeleteBelowKeepsIndex", 1, [](TMemoryListBox& b) { b.Delete(3); }, 1, "abc"},
        SelectionCase{"DeleteWithoutSelection", -1, [](TMemoryListBox& b) { b.Delete(1); }, -1, "acd"},
        SelectionCase{"InsertAboveFollowsRow", 1, [](TMemoryListBox& b) { b.Insert(0, "x", nullptr); }, 2, "xabcd"},
        SelectionCase{"InsertAtSelectedFollowsRow", 1, [](TMemoryListBox& b) { b.Insert(1, "x", nullptr); }, 2, "axbcd"},
        SelectionCase{"InsertBelowKeepsIndex", 1, [](TMemoryListBox& b) { b.Insert(3, "x", nullptr); }, 1, "abcxd"},
        SelectionCase{"InsertWithoutSelection", -1, [](TMemoryListBox& b) { b.Insert(0, "x", nullptr); }, -1, "xabcd"},
        SelectionCase{"ClearSelectsNone", 3, [](TMemoryListBox& b) { b.Clear(); }, -1, ""},
        SelectionCase{"IndexPastLastSelectsNone", 1, [](TMemoryListBox& b) { b.SetItemIndex(4); }, -1, "abcd"},
        SelectionCase{"MinusOneSelectsNone", 1, [](TMemoryListBox& b) { b.SetItemIndex(-1); }, -1, "abcd"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(ListBoxTest, RowsKeepTheirObjects) {
  TMemoryListBox box;
  TOfsItemObject a, b;
  TItemBaseObject* itemA = &a;
  TItemBaseObject* itemB = &b;
  box.Insert(0, "a", itemA);
  box.Insert(1, "b", itemB);
  // Swaps text and object together: row 0 now holds "b" with itemB.
  box.Exchange(0, 1);
  // Replaces the text alone; the row must still hold itemB.
  box.SetText(0, "B");
  EXPECT_EQ(box.Object(0), itemB);
  EXPECT_EQ(box.Text(0), "B");
  EXPECT_EQ(box.IndexOfObject(itemA), 1);
  EXPECT_EQ(box.IndexOfObject(nullptr), -1);
  // Reads outside the rows find nothing.
  EXPECT_EQ(box.Object(2), nullptr);
  EXPECT_EQ(box.Object(-1), nullptr);
  EXPECT_EQ(box.Text(5), "");
}

}  // namespace
