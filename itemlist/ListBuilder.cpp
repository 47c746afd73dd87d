#include "itemlist/ListBuilder.h"

#include <algorithm>

namespace {

// What the dialogs store on OK. The colour count box is read-only, so a picture's
// count goes back unchanged.
void StoreSettings(TBmpItemObject& Picture, const TListRow& Row) {
  Picture.Bmp->Transparent = Row.Transparent;
  Picture.Bmp->Anim = Row.Anim;
  Picture.Bmp->ShowMask = Row.ShowMask;
}

void StoreSettings(TOfsItemObject& Gap, const TListRow& Row) {
  Gap.NumColors = Row.NumColors;
  Gap.Anim = Row.Anim;
}

}  // namespace

std::vector<TListFailure> BuildList(TItemListObject& List, const std::vector<TListRow>& Rows) {
  std::vector<TListFailure> failures;
  // Rows listed below the free row's line; the free row starts as the last row.
  int below = 0;
  bool freeSeen = false;
  for (auto row = Rows.rbegin(); row != Rows.rend(); ++row) {
    if (row->Kind == TListRow::TKind::Free) {
      freeSeen = true;
      continue;
    }
    TItemBaseObject* added = nullptr;
    if (row->Kind == TListRow::TKind::Picture) {
      // A picture that fails its checks gets no row; its status is its error text.
      TAddResult result = List.AddPicture(row->Path);
      if (!result.Added()) {
        failures.push_back({row->Line, result.Status});
        continue;
      }
      StoreSettings(*result.Item, *row);
      added = result.Item;
    } else {
      List.InsertGap();
      auto* gap = dynamic_cast<TOfsItemObject*>(List.ListBox.Object(0));
      StoreSettings(*gap, *row);
      added = gap;
    }
    List.Refresh(added);
    if (!freeSeen) ++below;
  }
  std::reverse(failures.begin(), failures.end());

  if (freeSeen && below > 0) {
    List.SelectItem(List.ListBox.IndexOfObject(List.RestItem));
    for (int i = 0; i < below; ++i) List.MoveUp();
  }
  return failures;
}
