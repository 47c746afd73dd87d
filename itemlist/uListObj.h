// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ordered item list of the main window, kept as the objects of the list box
// rows, with its free-entry row, its commands and the composition.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "itemlist/PaletteLayout.h"
#include "items/uItms.h"
#include "picture/u256bmp.h"

// The list box: rows each with a text (Shift-JIS bytes) and an item. Replacing a
// row's text or exchanging two rows keeps the selected index; deleting the selected
// row leaves no row selected. Rows do not own their items.
class TListBoxRows {
 public:
  virtual ~TListBoxRows() = default;
  virtual int Count() const = 0;
  virtual TItemBaseObject* Object(int Index) const = 0;
  virtual std::string Text(int Index) const = 0;
  virtual void Insert(int Index, const std::string& SjisText, TItemBaseObject* Item) = 0;
  virtual void Exchange(int Index1, int Index2) = 0;
  virtual void Delete(int Index) = 0;
  virtual void SetText(int Index, const std::string& SjisText) = 0;
  virtual int IndexOfObject(const TItemBaseObject* Item) const = 0;
  virtual void Clear() = 0;
  virtual int ItemIndex() const = 0;  // -1 when none is selected
  virtual void SetItemIndex(int Index) = 0;
};

// An edit box: its text, UTF-8.
class TEditText {
 public:
  virtual ~TEditText() = default;
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& Text) = 0;
};

// The preview image. LoadFromFile shows a BMP file; when the file cannot be shown
// it throws (a std::exception whose what() is the platform's UTF-8 message).
class TPreviewImage {
 public:
  virtual ~TPreviewImage() = default;
  virtual void LoadFromFile(const std::string& FileName) = 0;
  // Shows a picture just loaded from its file, as LoadFromFile would show that
  // file (with the same checks and errors), without reading it again.
  virtual void ShowLoaded(const T256BmpObject& Picture) { LoadFromFile(Picture.FileName); }
};

// What adding a picture came to.
struct TAddResult {
  TBmpItemObject* Item = nullptr;    // the new row 0's item; nullptr when the picture was refused
  // The status text: "画像を読み込みました。", "<file> は途中で終わっています" when the
  // file ended early, or the picture's error.
  std::string Status;
  std::exception_ptr PreviewError;   // the preview image could not show the new file
  bool Added() const { return Item != nullptr; }
};

// What a save or a preview came to.
struct TOutputResult {
  enum class TCode : uint8_t { Written, NoPicture, CannotCreate };
  TCode Code = TCode::NoPicture;
  int Errno = 0;       // the system's reason when the file could not be created
  std::string Status;  // the status text
  bool Written() const { return Code == TCode::Written; }
};

class TItemListObject {
 public:
  // Editor opens the items' settings dialogs; without one, items have none.
  TItemListObject(TListBoxRows& ListBox, TEditText& NumColorsEdit, TEditText& NumAnimColorsEdit,
                  TPreviewImage& Image, TItemEditor* Editor = nullptr);
  ~TItemListObject();  // releases the items of all rows
  TItemListObject(const TItemListObject&) = delete;
  TItemListObject& operator=(const TItemListObject&) = delete;

  void NewList();
  // Adds the picture as row 0, its transparent index the colour the file marks fully
  // transparent, if any (ClearIndex). The row, the recount and the status text are done
  // even when the preview image cannot show the file; its error comes back in the
  // result for the caller to raise once the status text is shown.
  TAddResult AddPicture(const std::string& FileName);
  // AddPicture's status text; a preview error is raised after the recount.
  std::string AddBmp(const std::string& FileName);
  std::string InsertGap();
  void RemoveItem();
  // What RemoveItem does, handing the removed item back: the selected row unless it
  // is the free-entry row; nullptr when nothing was removed.
  std::unique_ptr<TItemBaseObject> TakeSelected();
  void MoveUp();
  void MoveDown();
  // Loads the selected picture row's file again with its colour limit set to Limit
  // (kNoColorLimit: as the file is) and Dither; its other settings stay, and its
  // transparent index follows the pixels that were transparent. A file that fails
  // keeps the row as it was. The status text: the reason, that pixels which were not
  // transparent now share the transparent index, or empty.
  // The row it was is handed back in Old (nullptr when nothing changed), so that the
  // change can be undone.
  std::string ReduceItem(int32_t Limit, bool Dither, std::unique_ptr<TItemBaseObject>& Old);
  void EditItem();
  // Rewrites the row of Item, whose settings have changed, and recounts.
  void Refresh(TItemBaseObject* Item);
  // Replaces every row by Items, top row first, releasing the old items; the one
  // null entry becomes a new free-entry row (the last row when there is none). Row 0
  // is selected and shown, then the list recounts; an error of the preview image
  // comes back, as with AddPicture.
  std::exception_ptr ReplaceRows(std::vector<std::unique_ptr<TItemBaseObject>> Items);
  // ReplaceRows, handing the old items back in Items in the same form (top row first,
  // the free-entry row as the null entry) instead of releasing them.
  std::exception_ptr ExchangeRows(std::vector<std::unique_ptr<TItemBaseObject>>& Items);

  // Takes row Index, which must not be the free-entry row, out of the list and hands
  // its item to the caller; the list recounts. What RemoveItem does to the selected row.
  std::unique_ptr<TItemBaseObject> TakeRow(int Index);
  // Puts Item (one that TakeRow handed out) back in as row Index and recounts.
  void PutRow(int Index, std::unique_ptr<TItemBaseObject> Item);
  // Puts Item in place of the item of row Index, which is handed back; the
  // selection stays and the list recounts.
  std::unique_ptr<TItemBaseObject> SwapRow(int Index, std::unique_ptr<TItemBaseObject> Item);
  void ShowSelected();
  // Selects row Index and shows its picture, read from its file again unless
  // JustLoaded: a picture whose file was read a moment ago is shown as loaded.
  void SelectItem(int Index, bool JustLoaded = false);
  void Recalc();

  std::unique_ptr<T256BmpObject> Compose();
  // The same, recording in Layout where every row's colours went.
  std::unique_ptr<T256BmpObject> Compose(TPaletteLayout& Layout);
  // The composite that SaveAs writes: composed and, when a picture row went in
  // (Loaded), given the typed animation count in NumAnimColors. A typed count that
  // is not an integer raises EConvertError.
  std::unique_ptr<T256BmpObject> ComposeForSave();
  // Composes and writes FileName; without any picture row nothing is written. A
  // typed animation count that is not an integer raises EConvertError.
  TOutputResult SaveComposite(const std::string& FileName);
  std::string SaveAs(const std::string& FileName);  // SaveComposite's status text
  // Composes and writes preview.bmp in the current folder, always.
  TOutputResult SavePreview();
  std::string Preview();  // SavePreview's status text

  TListBoxRows& ListBox;
  TEditText& NumColorsEdit;
  TEditText& NumAnimColorsEdit;
  TPreviewImage& Image;
  TOfsItemObject* RestItem = nullptr;  // owned through its row
  TItemEditor* const Editor;           // handed to every new item; may be nullptr

  // Called after every command that changes the rows, their order or an item's
  // settings, so that views of the composition can follow the list.
  std::function<void()> OnChanged;

 private:
  void Changed();
};

// Written by the preview command, without a folder: into the current folder.
constexpr const char* kPreviewFileName = "preview.bmp";

// The name a save writes to: the chosen name unchanged when IsBmpName, otherwise
// the name with ".bmp" appended.
std::string BmpSaveName(const std::string& ChosenName);
