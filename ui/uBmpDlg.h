// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture settings dialog "画像設定": file name, colour count, transparent
// index (typed, or picked in the colour dialog), the 2 x 2 pixel mask and the
// animation flag of one picture.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "picture/u256bmp.h"
#include "toolkit/Bevel.h"
#include "toolkit/FixedDialog.h"
#include "toolkit/ModalButton.h"

class TfrmBMP : public TFixedDialog {
  Q_OBJECT
 public:
  explicit TfrmBMP(QWidget* parent = nullptr);

  T256BmpObject* Bmp = nullptr;  // the picture being edited, not owned; set while open

  TBevel* Bevel2;
  QLabel* Label1;
  QLineEdit* edFileName;
  QLabel* Label2;
  QLineEdit* edNumColors;
  QLabel* Label4;
  QLineEdit* edTransparent;
  QPushButton* btnPalette;
  QLabel* Label5;
  TBevel* Bevel1;
  QCheckBox* chkLU;
  QCheckBox* chkRU;
  QCheckBox* chkLL;
  QCheckBox* chkRL;
  QCheckBox* chkAnim;
  TModalButton* btnOk;
  TModalButton* btnCancel;

 public slots:
  // "色指定": picks the transparent index on the picture's file as it is on disk.
  void btnPaletteClick();
};

extern TfrmBMP* frmBMP;
