// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transparent colour dialog "透明色の指定": the picture's file at its natural
// size; a click (a release of any button) on a pixel picks that pixel's palette
// index of the compacted picture.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>

#include "picture/u256bmp.h"
#include "toolkit/Bevel.h"
#include "toolkit/ColorPanel.h"
#include "toolkit/FixedDialog.h"
#include "toolkit/ModalButton.h"
#include "toolkit/PickImage.h"

class TfrmTrColor : public TFixedDialog {
  Q_OBJECT
 public:
  explicit TfrmTrColor(QWidget* parent = nullptr);

  int32_t ClickX = 0;  // last release on the picture, from the top-left corner
  int32_t ClickY = 0;
  T256BmpObject* Bmp = nullptr;  // the picture whose index is picked, not owned

  TBevel* Bevel1;
  TPickImage* Image;
  QLabel* Label1;
  TBevel* Bevel3;
  QLabel* labelX;
  QLabel* labelY;
  TColorPanel* PanelPrev;
  TColorPanel* PanelCol;
  QLabel* Label2;
  QLineEdit* edNumber;
  TBevel* Bevel2;
  TModalButton* BitBtn1;
  TModalButton* BitBtn2;
  QPushButton* Button1;

 public slots:
  void ImageMouseMove(int X, int Y);
  void ImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  // "色指定無し": no transparent colour.
  void Button1Click();
};

extern TfrmTrColor* frmTrColor;
