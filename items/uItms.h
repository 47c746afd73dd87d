// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two kinds of list item, picture and gap, behind one interface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/u256bmp.h"

class TOfsItemObject;

// What the user sets for a gap: how many palette entries it reserves and whether
// they are animated. The gap item holds them by these names; a list file's row, the
// settings dialog and undo keep them as one value.
struct TGapSettings {
  int32_t NumColors = 1;
  bool Anim = false;
  bool operator==(const TGapSettings&) const = default;
};

// The settings dialogs, provided by the user interface and handed to the items that
// open them. Each call shows its dialog modally and, on OK, writes the confirmed
// values into the picture or the gap. A conversion error of typed text
// (EConvertError) leaves the call as an exception.
class TItemEditor {
 public:
  virtual ~TItemEditor() = default;
  virtual void EditPicture(T256BmpObject& Bmp) = 0;
  virtual void EditGap(TOfsItemObject& Gap) = 0;
};

class TItemBaseObject {
 public:
  virtual ~TItemBaseObject() = default;
  // Row text as Shift-JIS bytes, fixed-width columns counted in bytes.
  virtual std::string GetText();
  // Opens the item's settings dialog, through the editor the item was made with;
  // an item made without one has no dialog.
  virtual void Edit();
  virtual bool IsValid();
  virtual bool IsAnim();
  virtual int32_t GetNumColors();
  virtual void SetColorOffset(int32_t Offset);

  std::string Message;  // UTF-8

 protected:
  explicit TItemBaseObject(TItemEditor* Editor = nullptr) : Editor(Editor) {}
  TItemEditor* const Editor;  // not owned; may be nullptr
};

class TBmpItemObject : public TItemBaseObject {
 public:
  // Loads, checks and compacts FileName; IsValid tells whether that worked.
  explicit TBmpItemObject(const std::string& FileName, TItemEditor* Editor = nullptr);
  // A row of a picture already loaded, named FileName (which may spell the loaded
  // file another way): it shares Loaded, whose settings it takes, until its own
  // settings change.
  TBmpItemObject(std::shared_ptr<T256BmpObject> Loaded, const std::string& FileName, TItemEditor* Editor = nullptr);
  // The same, loading as Settings ask and taking them (a list file's row): with a
  // colour limit, its file is reduced to it.
  TBmpItemObject(const std::string& FileName, const TPictureSettings& Settings, TItemEditor* Editor);

  std::string GetText() override;
  void Edit() override;
  bool IsValid() override;
  bool IsAnim() override;
  int32_t GetNumColors() override;
  void SetColorOffset(int32_t Offset) override;

  std::string GetFileName() const;

  // The picture with this row's settings, which rows of the same file and the same
  // settings share: read it through Bmp, change it only through OwnBmp. Its
  // ColorOffset is the merge's, set by SetColorOffset before each row is merged.
  std::shared_ptr<T256BmpObject> Bmp;
  // The picture for a change of this row's settings: a copy of its own first when
  // another row shares it.
  T256BmpObject& OwnBmp();

 private:
  std::string FFileName;  // as this row names it
};

// The gap item; its settings (NumColors, Anim) come from TGapSettings.
class TOfsItemObject : public TItemBaseObject, public TGapSettings {
 public:
  explicit TOfsItemObject(TItemEditor* Editor = nullptr) : TItemBaseObject(Editor) {}

  TGapSettings& Settings() { return *this; }
  const TGapSettings& Settings() const { return *this; }

  std::string GetText() override;
  void Edit() override;
  bool IsValid() override;
  bool IsAnim() override;
  int32_t GetNumColors() override;
  void SetColorOffset(int32_t Offset) override;

  int32_t ColorOffset = 0;
};

// A row text (Shift-JIS bytes) decoded for display.
std::string RowTextToUtf8(const std::string& SjisRow);
