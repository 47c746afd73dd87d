// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's list box: rows each with a Shift-JIS text, shown decoded, and
// an item. Selections the user makes by mouse or keyboard are reported through
// UserSelected; selections made through SetItemIndex are not. As the platform's
// list box, a click below the last row keeps the selection, and every row is drawn
// with its baseline where the font's descenders and underscores still fit the
// 12-pixel row.
#include <QListWidget>

#include "itemlist/uListObj.h"

class TListBox : public QListWidget, public TListBoxRows {
  Q_OBJECT

 public:
  explicit TListBox(QWidget* parent = nullptr);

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

  // Every row is this many pixels high.
  static constexpr int kRowHeight = 12;
  // The text's baseline, from the row's top: ink from 10 pixels above it to 1 below
  // (Latin capitals, kana and kanji above; "g", "j", "_" below) stays in the row.
  static constexpr int kBaseline = 10;

 signals:
  void UserSelected();
  void DoubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetRow(QListWidgetItem* Row, const std::string& SjisText, TItemBaseObject* Item);
  QListWidgetItem* Row(int Index) const;
};
