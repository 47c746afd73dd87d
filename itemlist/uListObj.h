#pragma once
// The ordered item list of the main window, kept as the objects of the list box
// rows, with its free-entry row, its commands and the composition.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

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
};

class TItemListObject {
 public:
  TItemListObject(TListBoxRows& ListBox, TEditText& NumColorsEdit, TEditText& NumAnimColorsEdit,
                  TPreviewImage& Image);
  ~TItemListObject();  // releases the items of all rows
  TItemListObject(const TItemListObject&) = delete;
  TItemListObject& operator=(const TItemListObject&) = delete;

  void NewList();
  std::string AddBmp(const std::string& FileName);
  std::string InsertGap();
  void RemoveItem();
  void MoveUp();
  void MoveDown();
  void EditItem();
  void ShowSelected();
  void SelectItem(int Index);
  void Recalc();

  std::unique_ptr<T256BmpObject> Compose();
  std::string SaveAs(const std::string& FileName);
  std::string Preview();

  // AddBmp finishes its row, recount and status text even when the preview image
  // cannot show the new file; the image's exception is kept here, and the caller
  // raises it after showing the status text.
  void RaisePreviewError();

  TListBoxRows& ListBox;
  TEditText& NumColorsEdit;
  TEditText& NumAnimColorsEdit;
  TPreviewImage& Image;
  TOfsItemObject* RestItem = nullptr;  // owned through its row

 private:
  std::exception_ptr PreviewError;
};

// Written by the preview command, without a folder: into the current folder.
constexpr const char* kPreviewFileName = "preview.bmp";

// The name a save writes to: the chosen name unchanged when its extension is
// ".bmp" in any ASCII letter case, otherwise the name with ".bmp" appended.
std::string BmpSaveName(const std::string& ChosenName);
