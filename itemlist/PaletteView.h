// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the palette window shows of the list at one moment: the list composed in
// memory (nothing is written), where every row's colours went, the rows' texts, and
// the warnings about the animation count, an over-full list and refused pictures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "itemlist/PaletteLayout.h"
#include "itemlist/uListObj.h"
#include "picture/u256bmp.h"

// The animation count as typed in its box.
struct TTypedAnimCount {
  std::string Text;     // as typed
  bool Integer = true;  // the text converts to a whole number
  int32_t Value = 0;    // that number; 0 when it does not convert
  std::string Error;    // the conversion's message when it does not
  // The entries cycled at the top of the palette: the count clamped to 0..256.
  int32_t Cycled() const;
};

// Reads the text with the same conversion a save makes.
TTypedAnimCount ReadTypedAnimCount(const std::string& Text);

// One row as the window shows it. Unlike the layout it refers to no item, so it
// stays valid after the list has changed.
struct TRowView {
  std::string Text;   // the list box's row text, UTF-8, trailing blanks dropped
  std::string Label;  // a picture's file name without its folder, "隙間" or "空き色"
  std::string Range;  // the entries it holds, RangeText
  std::string Reduction;  // a picture's colour limit, ReductionText; empty without one
  bool Free = false;  // the free-entry row
};

// A picture's colour limit as the legend shows it: "色数 16", "色数 16 (ディザ)", or
// empty for a picture whose colours are as its file has them.
std::string ReductionText(const TPictureSettings& Settings);

struct TPaletteView {
  std::unique_ptr<T256BmpObject> Composite;
  // Its Item pointers are only for the moment of composing; use Rows instead.
  TPaletteLayout Layout;
  std::vector<TRowView> Rows;  // top row first, as in Layout

  // The owner of an entry in words ("3 行目 sea.bmp", with how many rows share the
  // entry), or that no row holds it.
  std::string OwnerText(int Index) const;
};

// Composes List in memory and records what the window needs.
TPaletteView ComposeView(TItemListObject& List);
// The same without the rows (Rows stays empty): the composite and the layout alone,
// for what reads no row's text or label.
TPaletteView ComposeLayoutView(TItemListObject& List);

// The entries a row holds: first and last index joined by Dash ("240〜243"), "なし"
// when the count is 0 or below; a range that runs past 255 wraps round and shows as
// its two pieces ("250〜255, 0〜3"), and one of 256 entries or more holds them all.
std::string RangeText(const TRowLayout& Row, const char* Dash = "〜");

// ---------------------------------------------------------------- warnings

enum class TViewWarningCode : uint8_t {
  AnimCountNotInteger,  // the typed count is not a whole number: a save stops there
  AnimCountDiffers,     // the typed count is not the animated rows' total
  OverFull,             // the rows need more than 256 entries
  NegativeCount,        // a row other than the free-entry row has a negative count
  Refused,              // a picture was not painted: the merge found no room for it
};

struct TViewWarning {
  TViewWarningCode Code = TViewWarningCode::AnimCountDiffers;
  std::string Typed;     // AnimCountNotInteger: the text
  int32_t Count = 0;     // AnimCountDiffers: the typed count; OverFull: the rows' total
  int32_t Expected = 0;  // AnimCountDiffers: the animated rows' total
  int Overlaps = 0;      // OverFull, or NegativeCount without OverFull: entries that more
                         // than one row claims
  int Row = -1;          // Refused: the row, top first
  std::string Label;     // Refused: the picture's file name
};

// The warnings for the view, in the order of the codes above.
std::vector<TViewWarning> ViewWarnings(const TPaletteView& View, const TTypedAnimCount& AnimCount);

// The warning in plain Japanese.
std::string ViewWarningText(const TViewWarning& Warning);
