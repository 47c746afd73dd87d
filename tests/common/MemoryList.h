// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An item list over the in-memory controls, as the composer builds it: the list
// fixture of the core tests, the window-less dialog tests and the benchmarks.
#include <memory>
#include <string>
#include <vector>

#include "itemlist/MemoryControls.h"
#include "itemlist/uListObj.h"

struct TMemoryList {
  explicit TMemoryList(TItemEditor* Editor = nullptr)
      : List(std::make_unique<TItemListObject>(Box, Total, AnimColors, Image, Editor)) {}

  // The row texts from the top, as Shift-JIS bytes.
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> rows;
    for (int i = 0; i < Box.Count(); ++i) rows.push_back(Box.Text(i));
    return rows;
  }

  TMemoryListBox Box;
  TMemoryEdit Total{"0"};
  TMemoryEdit AnimColors{"0"};
  TMemoryImage Image;
  std::unique_ptr<TItemListObject> List;
};
