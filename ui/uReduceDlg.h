// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog "色数を減らす": the colour count a picture's file is reduced to when it
// is loaded (empty: as the file is) and whether the reduction dithers.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "picture/u256bmp.h"
#include "toolkit/Bevel.h"
#include "toolkit/FixedDialog.h"
#include "toolkit/ModalButton.h"

class TfrmReduceDlg : public TFixedDialog {
  Q_OBJECT
 public:
  explicit TfrmReduceDlg(QWidget* parent = nullptr);

  // Shows Settings' limit and dithering.
  void Show(const TPictureSettings& Settings);
  // The typed count: kNoColorLimit for an empty box, nothing for a count outside 1
  // to 256 or no number.
  std::optional<int32_t> TypedLimit() const;

  TBevel* Bevel1;
  QLabel* Label1;
  QLineEdit* edColors;
  QCheckBox* chkDither;
  TModalButton* btnOk;
  TModalButton* btnCancel;
};
