// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain in-memory list box, edit box and preview image for the item list, used by
// the command-line composer and the core tests.
#include <string>
#include <utility>
#include <vector>

#include "itemlist/uListObj.h"

class TMemoryListBox : public TListBoxRows {
 public:
  int Count() const override;
  TItemBaseObject* Object(int Index) const override;
  std::string Text(int Index) const override;
  void Insert(int Index, const std::string& SjisText, TItemBaseObject* Item) override;
  void Exchange(int Index1, int Index2) override;
  void Delete(int Index) override;
  void SetText(int Index, const std::string& SjisText) override;
  int IndexOfObject(const TItemBaseObject* Item) const override;
  void Clear() override;
  int ItemIndex() const override;
  void SetItemIndex(int Index) override;

 private:
  std::vector<std::pair<std::string, TItemBaseObject*>> Rows;
  int Selected = -1;
};

class TMemoryEdit : public TEditText {
 public:
  explicit TMemoryEdit(std::string Text = "0") : Value(std::move(Text)) {}
  std::string GetText() const override { return Value; }
  void SetText(const std::string& Text) override { Value = Text; }

 private:
  std::string Value;
};

// Records the files it was asked to show; never fails.
class TMemoryImage : public TPreviewImage {
 public:
  void LoadFromFile(const std::string& FileName) override { Shown.push_back(FileName); }
  std::vector<std::string> Shown;
};
