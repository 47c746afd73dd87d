// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/PaletteView.h"

#include "picture/Animation.h"
#include "platform/fileext.h"
#include "platform/strtoint.h"
#include "platform/wrap.h"

namespace {

const char* const kGapLabel = "隙間";
const char* const kFreeLabel = "空き色";

// For text of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole text is
// erased.
std::string TrimRight(std::string Text) {
  Text.erase(Text.find_last_not_of(' ') + 1);
  return Text;
}

std::string RowNumber(int Row) { return std::to_string(Row + 1) + " 行目"; }

// The sentence about entries that several rows share, or nothing when none do.
std::string OverlapSentence(int Overlaps) {
  // The empty string lets callers append the sentence without a test.
  if (Overlaps == 0) return std::string();
  return std::to_string(Overlaps) + " 個のパレット番号を複数の行が使っています (地図の斜線)。";
}

}  // namespace

int32_t TTypedAnimCount::Cycled() const { return Integer ? CycledEntryCount(Value) : 0; }

// A failed conversion is kept as data instead of passed on: Integer turns false, Error holds the
// reason and Value keeps its default. Look at Integer before using Value.
TTypedAnimCount ReadTypedAnimCount(const std::string& Text) {
  TTypedAnimCount count;
  count.Text = Text;
  try {
    count.Value = StrToInt(Text);
  } catch (const EConvertError& e) {
    count.Integer = false;
    count.Error = e.what();
  }
  return count;
}

// Writes the indices a row claims, wrapped modulo 256 in the same way as TPaletteLayout::Claim, so
// that text and slots agree.
std::string RangeText(const TRowLayout& Row, const char* Dash) {
  const auto piece = [Dash](int First, int Last) {
    return First == Last ? std::to_string(First) : std::to_string(First) + Dash + std::to_string(Last);
  };
  if (Row.Count <= 0) return "なし";
  // Has to come before the wrap arithmetic: offset 0 with count 300 would otherwise end at 299
  // modulo 256 and read as 0 to 43.
  if (Row.Count >= kPaletteEntries) return piece(0, kPaletteEntries - 1);
  const int first = static_cast<uint8_t>(Row.Offset);
  const int last = static_cast<uint8_t>(WrapAdd(Row.Offset, Row.Count - 1));
  // A range past the end is told in two pieces. Offset 250 with count 10 ends at 259, whose low
  // byte is 3, giving 250 to 255 and 0 to 3.
  if (last < first) return piece(first, kPaletteEntries - 1) + ", " + piece(0, last);
  return piece(first, last);
}

std::string ReductionText(const TPictureSettings& Settings) {
  if (!IsColorLimit(Settings.ColorLimit)) return std::string();
  return "色数 " + std::to_string(Settings.ColorLimit) + (Settings.Dither ? " (ディザ)" : "");
}

// Leaves the view's Rows empty. OwnerText, for an owned index, and ViewWarnings, for a refused
// picture, look labels up there, so they need a view from ComposeView.
TPaletteView ComposeLayoutView(TItemListObject& List) {
  TPaletteView view;
  view.Composite = List.Compose(view.Layout);
  return view;
}

TPaletteView ComposeView(TItemListObject& List) {
  TPaletteView view = ComposeLayoutView(List);
  const int rows = static_cast<int>(view.Layout.Rows.size());
  // Rows runs parallel to Layout.Rows, so one row number, such as a slot's Owner, indexes both.
  view.Rows.resize(view.Layout.Rows.size());
  for (int i = 0; i < rows; ++i) {
    const TRowLayout& row = view.Layout.Rows[static_cast<size_t>(i)];
    TRowView& shown = view.Rows[static_cast<size_t>(i)];
    shown.Text = TrimRight(RowTextToUtf8(row.Item->GetText()));
    // Set before the label is chosen, because a row that is no picture takes its label from this
    // flag.
    shown.Free = i == view.Layout.RestRow;
    if (auto* picture = dynamic_cast<TBmpItemObject*>(row.Item)) {
      shown.Label = ExtractFileName(picture->GetFileName());
      shown.Reduction = ReductionText(picture->Bmp->Settings());
    } else
      shown.Label = shown.Free ? kFreeLabel : kGapLabel;
    shown.Range = RangeText(row);
  }
  return view;
}

// Index must lie in 0 to 255, as it is not checked. When several rows claim the index, the one
// named is the slot's Owner and the number in brackets counts that row too.
std::string TPaletteView::OwnerText(int Index) const {
  const TPaletteSlot& slot = Layout.Slots[static_cast<size_t>(Index)];
  if (slot.Owner < 0) return "どの行の範囲にも入っていません";
  std::string text = RowNumber(slot.Owner) + " " + Rows[static_cast<size_t>(slot.Owner)].Label;
  if (slot.Claims > 1) text += " (" + std::to_string(slot.Claims) + " 行が重なっています)";
  return text;
}

// Gathers the warnings in a fixed order: the typed count, an over-full list, negative rows, then
// one for each refused picture. The typed count is compared as it stands, not as Cycled() gives
// it.
std::vector<TViewWarning> ViewWarnings(const TPaletteView& View, const TTypedAnimCount& AnimCount) {
  const TPaletteLayout& layout = View.Layout;
  std::vector<TViewWarning> warnings;
  if (!AnimCount.Integer) {
    TViewWarning warning;
    warning.Code = TViewWarningCode::AnimCountNotInteger;
    warning.Typed = AnimCount.Text;
    warnings.push_back(warning);
  } else if (AnimCount.Value != layout.AnimTotal) {
    TViewWarning warning;
    warning.Code = TViewWarningCode::AnimCountDiffers;
    warning.Count = AnimCount.Value;
    warning.Expected = layout.AnimTotal;
    warnings.push_back(warning);
  }

  const int overlaps = static_cast<int>(layout.Overlaps().size());
  bool overlapsTold = false;
  if (layout.Overfull()) {
    TViewWarning warning;
    warning.Code = TViewWarningCode::OverFull;
    // With the free row at -44 this is 256 + 44 = 300, and the sentence later subtracts 256 again
    // to tell an excess of 44.
    warning.Count = layout.RowsTotal();
    warning.Overlaps = overlaps;
    warnings.push_back(warning);
    overlapsTold = true;
  }
  for (int row : layout.NegativeRows()) {
    // A negative free row is what Overfull() tests, so it has been told above.
    if (row == layout.RestRow) continue;
    TViewWarning warning;
    warning.Code = TViewWarningCode::NegativeCount;
    // A count of 0 drops the overlap sentence, so that it appears once even when the list is
    // over-full and also has a negative gap.
    warning.Overlaps = overlapsTold ? 0 : overlaps;
    warnings.push_back(warning);
    break;  // one sentence for them all
  }
  for (int row : layout.RefusedRows()) {
    TViewWarning warning;
    warning.Code = TViewWarningCode::Refused;
    warning.Row = row;
    warning.Label = View.Rows[static_cast<size_t>(row)].Label;
    warnings.push_back(warning);
  }
  return warnings;
}

std::string ViewWarningText(const TViewWarning& Warning) {
  switch (Warning.Code) {
    case TViewWarningCode::AnimCountNotInteger:
      return "ｱﾆﾒｰｼｮﾝ色数の「" + Warning.Typed + "」は整数ではありません。このままでは保存できません。";
    case TViewWarningCode::AnimCountDiffers: {
      std::string text = "ｱﾆﾒｰｼｮﾝ色数は " + std::to_string(Warning.Count) + " ですが、ｱﾆﾒする行の色数を合わせると " +
                         std::to_string(Warning.Expected) + " です。";
      const int32_t cycled = CycledEntryCount(Warning.Count);
      // The second sentence is added only when the number of entries cycled on screen differs from
      // the typed one.
      if (cycled != Warning.Count)
        text += "パレットは 256 色なので、表示では " + std::to_string(cycled) + " 色として回します。";
      return text;
    }
    case TViewWarningCode::OverFull:
      return "色数の合計が " + std::to_string(Warning.Count) + " で、256 を " +
             std::to_string(WrapSub(Warning.Count, kPaletteEntries)) + " 色超えています。" +
             OverlapSentence(Warning.Overlaps);
    case TViewWarningCode::NegativeCount:
      return "色数が負の行があり、ほかの行の範囲がずれています。" + OverlapSentence(Warning.Overlaps);
    case TViewWarningCode::Refused:
      return RowNumber(Warning.Row) + "の「" + Warning.Label + "」はパレットに入りきらないため、描かれていません。";
  }
  // Reached only by a code that has no case above.
  return std::string();
}
