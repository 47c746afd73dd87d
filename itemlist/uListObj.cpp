#include "itemlist/uListObj.h"

#include <utility>

#include "platform/fileext.h"
#include "platform/strtoint.h"

namespace {

// The palette has this many entries; the free-entry row holds what the others leave.
constexpr int32_t kPaletteSize = 256;

constexpr const char* kBmpLoadedText = "画像を読み込みました。";
constexpr const char* kGapInsertedText = "隙間を挿入しました。";

// A free-entry row of 256 entries as row 0, selected.
void NewRestItem(TItemListObject& List) {
  auto rest = std::make_unique<TOfsItemObject>();
  rest->NumColors = kPaletteSize;
  List.ListBox.Insert(0, rest->GetText(), rest.get());
  List.RestItem = rest.release();
  List.SelectItem(0);
}

// Releases the item of every row, from the last row up; the rows stay.
void ReleaseItems(TItemListObject& List) {
  for (int i = List.ListBox.Count() - 1; i >= 0; --i) delete List.ListBox.Object(i);
  List.RestItem = nullptr;
}

}  // namespace

TItemListObject::TItemListObject(TListBoxRows& ListBox, TEditText& NumColorsEdit,
                                 TEditText& NumAnimColorsEdit, TPreviewImage& Image)
    : ListBox(ListBox), NumColorsEdit(NumColorsEdit), NumAnimColorsEdit(NumAnimColorsEdit), Image(Image) {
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
}

std::string TItemListObject::AddBmp(const std::string& FileName) {
  auto item = std::make_unique<TBmpItemObject>(FileName);
  if (!item->IsValid()) return item->Message;
  ListBox.Insert(0, item->GetText(), item.get());
  item.release();
  // The row is in; a file that the preview cannot show must not stop the recount.
  try {
    SelectItem(0);
  } catch (...) {
    PreviewError = std::current_exception();
  }
  Recalc();
  return kBmpLoadedText;
}

std::string TItemListObject::InsertGap() {
  auto gap = std::make_unique<TOfsItemObject>();
  ListBox.Insert(0, gap->GetText(), gap.get());
  gap.release();
  SelectItem(0);
  Recalc();
  return kGapInsertedText;
}

void TItemListObject::RemoveItem() {
  const int i = ListBox.ItemIndex();
  if (i < 0) return;
  TItemBaseObject* item = ListBox.Object(i);
  if (item == nullptr || item == RestItem) return;
  ListBox.Delete(i);
  delete item;
  Recalc();
}

void TItemListObject::MoveUp() {
  int i = ListBox.ItemIndex();
  if (i <= 0) return;
  ListBox.Exchange(i, i - 1);
  SelectItem(i - 1);
}

void TItemListObject::MoveDown() {
  int i = ListBox.ItemIndex();
  if (i < 0 || i >= ListBox.Count() - 1) return;
  ListBox.Exchange(i, i + 1);
  SelectItem(i + 1);
}

void TItemListObject::EditItem() {
  const int i = ListBox.ItemIndex();
  if (i < 0) return;
  TItemBaseObject* item = ListBox.Object(i);
  if (item == nullptr || item == RestItem) return;
  // A conversion error in the dialog leaves here: no rewrite, no recount.
  item->Edit();
  ListBox.SetText(ListBox.IndexOfObject(item), item->GetText());
  Recalc();
}

void TItemListObject::ShowSelected() { SelectItem(ListBox.ItemIndex()); }

void TItemListObject::SelectItem(int Index) {
  if (Index < 0) return;
  ListBox.SetItemIndex(Index);
  if (auto* bmp = dynamic_cast<TBmpItemObject*>(ListBox.Object(Index))) Image.LoadFromFile(bmp->GetFileName());
}

void TItemListObject::Recalc() {
  int32_t total = 0;
  for (int i = ListBox.Count() - 1; i >= 0; --i) {
    TItemBaseObject* item = ListBox.Object(i);
    if (item != RestItem) total = WrapAdd(total, item->GetNumColors());
  }
  NumColorsEdit.SetText(std::to_string(total));
  RestItem->NumColors = WrapSub(kPaletteSize, total);
  ListBox.SetText(ListBox.IndexOfObject(RestItem), RestItem->GetText());
}

// Rows are taken from the bottom of the list up: still items fill the palette from
// 0, animated items follow from the still total, and upper rows paint last.
std::unique_ptr<T256BmpObject> TItemListObject::Compose() {
  const int last = ListBox.Count() - 1;
  int32_t stillTotal = 0;
  for (int i = last; i >= 0; --i) {
    TItemBaseObject* item = ListBox.Object(i);
    if (!item->IsAnim()) stillTotal = WrapAdd(stillTotal, item->GetNumColors());
  }

  int32_t still = 0;
  int32_t anim = stillTotal;
  for (int i = last; i >= 0; --i) {
    TItemBaseObject* item = ListBox.Object(i);
    int32_t& next = item->IsAnim() ? anim : still;
    item->SetColorOffset(next);
    next = WrapAdd(next, item->GetNumColors());
  }

  auto composite = std::make_unique<T256BmpObject>("");
  for (int i = last; i >= 0; --i) {
    TItemBaseObject* item = ListBox.Object(i);
    if (auto* picture = dynamic_cast<TBmpItemObject*>(item)) {
      composite->Synthesis(*picture->Bmp);
      composite->Loaded = true;  // a picture went in, whether it fitted or not
    } else if (auto* gap = dynamic_cast<TOfsItemObject*>(item)) {
      composite->AddColors(gap->NumColors);
    }
  }
  return composite;
}

std::string TItemListObject::SaveAs(const std::string& FileName) {
  std::unique_ptr<T256BmpObject> composite = Compose();
  if (composite->Loaded) {
    composite->NumAnimColors = StrToInt(NumAnimColorsEdit.GetText());
    composite->SaveToFile(FileName);
  }
  return composite->Message;
}

std::string TItemListObject::Preview() {
  std::unique_ptr<T256BmpObject> composite = Compose();
  composite->SaveToFile(kPreviewFileName);
  return composite->Message;
}

void TItemListObject::RaisePreviewError() {
  if (PreviewError) std::rethrow_exception(std::exchange(PreviewError, nullptr));
}

std::string BmpSaveName(const std::string& ChosenName) {
  if (SameTextAscii(ExtractFileExt(ChosenName), ".bmp")) return ChosenName;
  return ChosenName + ".bmp";
}
