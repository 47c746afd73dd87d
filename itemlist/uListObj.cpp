// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/uListObj.h"

#include <unordered_map>
#include <utility>

#include "itemlist/Reload.h"
#include "platform/strtoint.h"
#include "platform/wrap.h"

namespace {

constexpr const char* kBmpLoadedText = "画像を読み込みました。";
constexpr const char* kGapInsertedText = "隙間を挿入しました。";

// A free-entry row of 256 entries as row Index.
void InsertRestItem(TItemListObject& List, int Index) {
  // The unique_ptr keeps the item until Insert has returned, so a throw there frees it. After
  // release only the row and RestItem point at it, and rows own nothing, so this class must delete
  // it. An earlier RestItem is overwritten here without being freed; callers release it first.
  auto rest = std::make_unique<TOfsItemObject>();
  rest->NumColors = kPaletteEntries;
  List.ListBox.Insert(Index, rest->GetText(), rest.get());
  List.RestItem = rest.release();
}

// A free-entry row of 256 entries as row 0, selected.
void NewRestItem(TItemListObject& List) {
  InsertRestItem(List, 0);
  List.SelectItem(0);
}

// SelectItem, handing back an error of the preview image instead of raising it:
// a file that the preview cannot show must not stop the command half way.
std::exception_ptr SelectShowingLater(TItemListObject& List, int Index, bool JustLoaded = false) {
  try {
    List.SelectItem(Index, JustLoaded);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Releases the item of every row, from the last row up; the rows stay.
void ReleaseItems(TItemListObject& List) {
  // The rows hold dangling pointers afterwards, so the caller must clear the list box before
  // anything reads a row's item.
  for (int i = List.ListBox.Count() - 1; i >= 0; --i) delete List.ListBox.Object(i);
  List.RestItem = nullptr;
}

}  // namespace

TItemListObject::TItemListObject(TListBoxRows& ListBox, TEditText& NumColorsEdit,
                                 TEditText& NumAnimColorsEdit, TPreviewImage& Image, TItemEditor* Editor)
    : ListBox(ListBox),
      NumColorsEdit(NumColorsEdit),
      NumAnimColorsEdit(NumAnimColorsEdit),
      Image(Image),
      Editor(Editor) {
  // The free-entry row exists from construction on. Recalc dereferences RestItem without a check,
  // so each command has to leave one in the list.
  NewRestItem(*this);
}

TItemListObject::~TItemListObject() {
  ReleaseItems(*this);
  ListBox.Clear();
}

void TItemListObject::NewList() {
  ReleaseItems(*this);
  ListBox.Clear();
  NewRestItem(*this);
  Changed();
}

TAddResult TItemListObject::AddPicture(const std::string& FileName) {
  TAddResult result;
  // The file is loaded and checked before the list is touched, so a refused picture leaves rows,
  // selection and counts as they were.
  auto item = std::make_unique<TBmpItemObject>(FileName, Editor);
  if (!item->IsValid()) {
    result.Status = item->Message;
    return result;
  }
  // A colour the file marks fully transparent is offered as the transparent index.
  item->Bmp->Transparent = item->Bmp->ClearIndex;
  ListBox.Insert(0, item->GetText(), item.get());
  const bool endedEarly = item->Bmp->EndedEarly;
  result.Item = item.release();
  // A preview error is held here rather than thrown, so the recount and the change notice still
  // run for the row already inserted.
  result.PreviewError = SelectShowingLater(*this, 0, true);
  Recalc();
  Changed();
  result.Status = endedEarly ? EndedEarlyText(FileName) : kBmpLoadedText;
  return result;
}

std::string TItemListObject::AddBmp(const std::string& FileName) {
  // When the preview error is raised the status text is lost to the caller, although the row has
  // been added and counted.
  TAddResult result = AddPicture(FileName);
  if (result.PreviewError) std::rethrow_exception(result.PreviewError);
  return result.Status;
}

std::string TItemListObject::InsertGap() {
  auto gap = std::make_unique<TOfsItemObject>(Editor);
  ListBox.Insert(0, gap->GetText(), gap.get());
  gap.release();
  // A gap has no picture, so SelectItem only moves the selection and the preview image keeps what
  // it showed.
  SelectItem(0);
  Recalc();
  Changed();
  return kGapInsertedText;
}

// The returned unique_ptr is dropped at once, which destroys the removed item.
void TItemListObject::RemoveItem() { TakeSelected(); }

std::unique_ptr<TItemBaseObject> TItemListObject::TakeSelected() {
  const int i = ListBox.ItemIndex();
  if (i < 0) return nullptr;
  TItemBaseObject* item = ListBox.Object(i);
  // The free-entry row is refused here because Recalc needs it; TakeRow itself makes no such
  // check.
  if (item == nullptr || item == RestItem) return nullptr;
  return TakeRow(i);
}

std::unique_ptr<TItemBaseObject> TItemListObject::TakeRow(int Index) {
  // Ownership is taken before Delete, since the row holds the only pointer to the item.
  std::unique_ptr<TItemBaseObject> item(ListBox.Object(Index));
  ListBox.Delete(Index);
  Recalc();
  Changed();
  return item;
}

void TItemListObject::PutRow(int Index, std::unique_ptr<TItemBaseObject> Item) {
  // The text is read and the row inserted while Item still owns the object; only then does
  // ownership pass to the list.
  ListBox.Insert(Index, Item->GetText(), Item.get());
  Item.release();
  Recalc();
  Changed();
}

std::unique_ptr<TItemBaseObject> TItemListObject::SwapRow(int Index, std::unique_ptr<TItemBaseObject> Item) {
  std::unique_ptr<TItemBaseObject> old(ListBox.Object(Index));
  // Deleting the selected row leaves nothing selected, so the index is remembered and set again
  // after the insert. The row count ends unchanged, so the old index is still valid. The preview
  // image is not redrawn here; ReduceItem does that itself.
  const int selected = ListBox.ItemIndex();
  ListBox.Delete(Index);
  ListBox.Insert(Index, Item->GetText(), Item.get());
  Item.release();
  if (selected >= 0) ListBox.SetItemIndex(selected);
  Recalc();
  Changed();
  return old;
}

void TItemListObject::MoveUp() {
  int i = ListBox.ItemIndex();
  if (i <= 0) return;
  ListBox.Exchange(i, i - 1);
  // Views are told before SelectItem, which can throw from the preview image after the rows have
  // already been exchanged. Exchange keeps the selected index, so SelectItem moves the selection
  // along with the item. The total does not depend on order, so there is no recount.
  Changed();
  SelectItem(i - 1);
}

void TItemListObject::MoveDown() {
  int i = ListBox.ItemIndex();
  if (i < 0 || i >= ListBox.Count() - 1) return;
  ListBox.Exchange(i, i + 1);
  Changed();
  SelectItem(i + 1);
}

void TItemListObject::EditItem() {
  const int i = ListBox.ItemIndex();
  if (i < 0) return;
  TItemBaseObject* item = ListBox.Object(i);
  if (item == nullptr || item == RestItem) return;
  // A conversion error in the dialog leaves here: no rewrite, no recount.
  item->Edit();
  Refresh(item);
}

std::string TItemListObject::ReduceItem(int32_t Limit, bool Dither, std::unique_ptr<TItemBaseObject>& Old) {
  // Cleared first, so that every early return reports through a null Old that nothing changed.
  Old.reset();
  const int i = ListBox.ItemIndex();
  auto* picture = i >= 0 ? dynamic_cast<TBmpItemObject*>(ListBox.Object(i)) : nullptr;
  if (!picture) return std::string();
  // A row of its own: other rows may share the picture it had.
  TReloadedRow reduced = ReloadWithLimit(*picture, Limit, Dither, Editor);
  if (!reduced.Item) return reduced.File + ": " + reduced.Failure;
  // From here Old owns the former item, so a preview error thrown by SelectItem below still leaves
  // the caller able to undo.
  Old = SwapRow(i, std::move(reduced.Item));
  SelectItem(i, true);
  return reduced.SharedTransparent ? SharedTransparentText(reduced.File) : std::string();
}

void TItemListObject::Refresh(TItemBaseObject* Item) {
  // The row is found by its item, not by the selection, so Item may be in any row.
  ListBox.SetText(ListBox.IndexOfObject(Item), Item->GetText());
  Recalc();
  Changed();
}

void TItemListObject::Changed() {
  if (OnChanged) OnChanged();
}

std::exception_ptr TItemListObject::ReplaceRows(std::vector<std::unique_ptr<TItemBaseObject>> Items) {
  return ExchangeRows(Items);  // the old items go with Items
}

std::exception_ptr TItemListObject::ExchangeRows(std::vector<std::unique_ptr<TItemBaseObject>>& Items) {
  std::vector<std::unique_ptr<TItemBaseObject>> old;
  for (int i = 0; i < ListBox.Count(); ++i) {
    TItemBaseObject* item = ListBox.Object(i);
    // The free-entry item is not handed back; a null entry marks its place. Items therefore comes
    // back in the form it is accepted in, and a second call with it restores the earlier rows.
    if (item == RestItem) {
      delete item;
      old.emplace_back();
    } else {
      old.emplace_back(item);
    }
  }
  RestItem = nullptr;
  ListBox.Clear();
  // Without a null entry the free-entry row goes last. With {A, null, B}, A and B become rows 0
  // and 1 and restRow is 1, so the insert after the loop gives A, free entries, B.
  int restRow = static_cast<int>(Items.size());
  for (size_t i = 0; i < Items.size(); ++i) {
    if (!Items[i]) {
      restRow = static_cast<int>(i);
      continue;
    }
    ListBox.Insert(ListBox.Count(), Items[i]->GetText(), Items[i].get());
    Items[i].release();
  }
  InsertRestItem(*this, restRow);
  // Each item of Items was released into a row above, so this assignment deletes none of them.
  Items = std::move(old);
  std::exception_ptr previewError = SelectShowingLater(*this, 0);
  Recalc();
  Changed();
  return previewError;
}

void TItemListObject::ShowSelected() { SelectItem(ListBox.ItemIndex()); }

void TItemListObject::SelectItem(int Index, bool JustLoaded) {
  if (Index < 0) return;
  // The selection is set before the image is loaded, so it holds even when the preview throws.
  ListBox.SetItemIndex(Index);
  auto* bmp = dynamic_cast<TBmpItemObject*>(ListBox.Object(Index));
  if (!bmp) return;
  // A reduced picture is not what its file holds: it is shown as it is kept.
  if (JustLoaded || IsColorLimit(bmp->Bmp->ColorLimit))
    Image.ShowLoaded(*bmp->Bmp);
  else
    Image.LoadFromFile(bmp->GetFileName());
}

void TItemListObject::Recalc() {
  int32_t total = 0;
  for (int i = ListBox.Count() - 1; i >= 0; --i) {
    TItemBaseObject* item = ListBox.Object(i);
    // The free-entry row is left out because its count is derived from this total. Rows of 16 and
    // 100 give 116 in the box and 140 free; rows adding up to 300 give -44, which is kept negative
    // and not clamped.
    if (item != RestItem) total = WrapAdd(total, item->GetNumColors());
  }
  NumColorsEdit.SetText(std::to_string(total));
  RestItem->NumColors = WrapSub(kPaletteEntries, total);
  ListBox.SetText(ListBox.IndexOfObject(RestItem), RestItem->GetText());
}

std::unique_ptr<T256BmpObject> TItemListObject::Compose() {
  TPaletteLayout layout;
  return Compose(layout);
}

// Rows are taken from the bottom of the list up: still items fill the palette from
// 0, animated items follow from the still total, and upper rows paint last.
std::unique_ptr<T256BmpObject> TItemListObject::Compose(TPaletteLayout& Layout) {
  const int last = ListBox.Count() - 1;
  Layout = TPaletteLayout();
  Layout.Rows.resize(static_cast<size_t>(last + 1));
  for (int i = last; i >= 0; --i) {
    TItemBaseObject* item = ListBox.Object(i);
    TRowLayout& row = Layout.Rows[static_cast<size_t>(i)];
    row.Item = item;
    row.Count = item->GetNumColors();
    row.Anim = item->IsAnim();
    row.Picture = dynamic_cast<TBmpItemObject*>(item) != nullptr;
    // Both totals must be complete before any offset is given out, because animated rows start
    // where the still ones end. The free-entry row is counted here too, unlike in Recalc.
    int32_t& total = row.Anim ? Layout.AnimTotal : Layout.StillTotal;
    total = WrapAdd(total, row.Count);
    if (item == RestItem) Layout.RestRow = i;
  }

  int32_t still = 0;
  int32_t anim = Layout.StillTotal;
  for (int i = last; i >= 0; --i) {
    TRowLayout& row = Layout.Rows[static_cast<size_t>(i)];
    // Each kind of row has its own running offset. From the bottom up, still 16, animated 4 and
    // still 236 make a still total of 252 and get the offsets 0, 252 and 16.
    int32_t& next = row.Anim ? anim : still;
    row.Offset = next;
    row.Item->SetColorOffset(next);
    next = WrapAdd(next, row.Count);
    Layout.Claim(i);
  }

  // Every merge of a picture that rows share paints the same pixels, so only the
  // last of them that fits (the topmost) needs to paint; the others take their
  // colours and entries alone. Which one that is follows from the counts.
  std::unordered_map<const T256BmpObject*, int> lastPainter;
  int32_t taken = 0;
  for (int i = last; i >= 0; --i) {
    TItemBaseObject* item = Layout.Rows[static_cast<size_t>(i)].Item;
    if (auto* picture = dynamic_cast<TBmpItemObject*>(item)) {
      const int32_t need = picture->GetNumColors();
      // This loop rehearses the merges below in the same order: a picture that does not fit takes
      // no entries, while a gap always counts. It must stay in step with them, or the wrong row
      // would be chosen to paint.
      if (!LayerFits(taken, need)) continue;
      taken = WrapAdd(taken, need);
      // Overwritten as i falls, so the topmost fitting row remains.
      if (picture->Bmp.use_count() > 1) lastPainter[picture->Bmp.get()] = i;
    } else if (auto* gap = dynamic_cast<TOfsItemObject*>(item)) {
      taken = WrapAdd(taken, gap->NumColors);
    }
  }
  std::unordered_map<const T256BmpObject*, TPaintedIndices> painted;

  auto composite = std::make_unique<T256BmpObject>("");
  for (int i = last; i >= 0; --i) {
    TRowLayout& row = Layout.Rows[static_cast<size_t>(i)];
    if (auto* picture = dynamic_cast<TBmpItemObject*>(row.Item)) {
      picture->SetColorOffset(row.Offset);  // rows may share a picture, each with its offset
      const T256BmpObject& layer = *picture->Bmp;
      const auto painter = lastPainter.find(&layer);
      // A picture missing from lastPainter is either unshared or fits in none of its rows; both go
      // through the full merge, which also reports the refusal.
      if (painter == lastPainter.end() || painter->second == i) {
        row.Refused = !composite->Synthesis(layer);
      } else {
        auto known = painted.find(&layer);
        // The indices are worked out once per shared picture and reused for its other rows.
        if (known == painted.end()) known = painted.emplace(&layer, PaintedIndices(layer)).first;
        row.Refused = !composite->SynthesisColors(layer, known->second);
      }
      composite->Loaded = true;  // a picture went in, whether it fitted or not
    } else if (auto* gap = dynamic_cast<TOfsItemObject*>(row.Item)) {
      composite->AddColors(gap->NumColors);
    }
  }
  return composite;
}

std::unique_ptr<T256BmpObject> TItemListObject::ComposeForSave() {
  std::unique_ptr<T256BmpObject> composite = Compose();
  // The typed count is read only when a picture went in, so text that is no number raises nothing
  // for a list without pictures.
  if (composite->Loaded) composite->NumAnimColors = StrToInt(NumAnimColorsEdit.GetText());
  return composite;
}

namespace {

TOutputResult OutputResult(const TSaveResult& Saved, const std::string& Status) {
  TOutputResult result;
  result.Code = Saved.Saved() ? TOutputResult::TCode::Written : TOutputResult::TCode::CannotCreate;
  result.Errno = Saved.Errno;
  result.Status = Status;
  return result;
}

}  // namespace

TOutputResult TItemListObject::SaveComposite(const std::string& FileName) {
  // A conversion error leaves here before Save is called, so the target file is not touched.
  std::unique_ptr<T256BmpObject> composite = ComposeForSave();
  if (!composite->Loaded) {
    TOutputResult result;  // nothing written
    result.Status = composite->Message;
    return result;
  }
  const TSaveResult saved = composite->Save(FileName);
  return OutputResult(saved, composite->Message);
}

std::string TItemListObject::SaveAs(const std::string& FileName) { return SaveComposite(FileName).Status; }

TOutputResult TItemListObject::SavePreview() {
  // Compose is used instead of ComposeForSave, so the typed animation count is not read and cannot
  // stop a preview.
  std::unique_ptr<T256BmpObject> composite = Compose();
  const TSaveResult saved = composite->Save(kPreviewFileName);
  return OutputResult(saved, composite->Message);
}

std::string TItemListObject::Preview() { return SavePreview().Status; }

// The ending is added, not exchanged: if IsBmpName rejects "sea.png", the result is "sea.png.bmp".
std::string BmpSaveName(const std::string& ChosenName) { return IsBmpName(ChosenName) ? ChosenName : ChosenName + ".bmp"; }
