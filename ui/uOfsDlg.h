// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gap settings dialog "隙間設定": the number of palette entries a gap reserves
// and whether they are animated.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "toolkit/Bevel.h"
#include "toolkit/FixedDialog.h"
#include "toolkit/ModalButton.h"
#include "toolkit/UpDown.h"

class TfrmOfsDlg : public TFixedDialog {
  Q_OBJECT
 public:
  explicit TfrmOfsDlg(QWidget* parent = nullptr);

  TBevel* Bevel1;
  QLabel* Label1;
  QLineEdit* edOffset;
  TUpDown* UpDown1;
  QCheckBox* chkAnim;
  TModalButton* btnOk;
  TModalButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TfrmOfsDlg* frmOfsDlg;
