#include "tools/ListBuilder.h"

#include <algorithm>

namespace {

// Registers an editor for the lifetime of the guard and puts the old one back.
class TEditorGuard {
 public:
  explicit TEditorGuard(TItemEditor* Editor) : Old(GetItemEditor()) { SetItemEditor(Editor); }
  ~TEditorGuard() { SetItemEditor(Old); }
  TEditorGuard(const TEditorGuard&) = delete;
  TEditorGuard& operator=(const TEditorGuard&) = delete;

 private:
  TItemEditor* Old;
};

}  // namespace

std::vector<TListBuilder::TFailure> TListBuilder::Build(TItemListObject& List, const std::vector<TListRow>& Rows) {
  TEditorGuard guard(this);
  std::vector<TFailure> failures;
  // Rows listed below the free row's line; the free row starts as the last row.
  int below = 0;
  bool freeSeen = false;
  for (auto row = Rows.rbegin(); row != Rows.rend(); ++row) {
    if (row->Kind == TListRow::TKind::Free) {
      freeSeen = true;
      continue;
    }
    if (row->Kind == TListRow::TKind::Picture) {
      // A picture that fails its checks gets no row; its status is its error text.
      const int rowsBefore = List.ListBox.Count();
      std::string status = List.AddBmp(row->Path);
      if (List.ListBox.Count() == rowsBefore) {
        failures.push_back({row->Line, status});
        continue;
      }
    } else {
      List.InsertGap();
    }
    // The new row is row 0 and selected: confirm its settings dialog.
    Current = &*row;
    List.EditItem();
    Current = nullptr;
    if (!freeSeen) ++below;
  }
  std::reverse(failures.begin(), failures.end());

  if (freeSeen && below > 0) {
    List.SelectItem(List.ListBox.IndexOfObject(List.RestItem));
    for (int i = 0; i < below; ++i) List.MoveUp();
  }
  return failures;
}

// The colour count box is read-only, so the count goes back unchanged.
void TListBuilder::EditPicture(T256BmpObject& Bmp) {
  if (Current == nullptr) return;
  Bmp.Transparent = Current->Transparent;
  Bmp.Anim = Current->Anim;
  Bmp.ShowMask = Current->ShowMask;
}

void TListBuilder::EditGap(TOfsItemObject& Gap) {
  if (Current == nullptr) return;
  Gap.NumColors = Current->NumColors;
  Gap.Anim = Current->Anim;
}
