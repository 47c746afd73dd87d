// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog "色数を合わせる": what fitting the list did, row by row (the colour count
// and the colour limit before and after) and in all. The list already shows the
// fitted rows behind it; OK keeps them, Cancel puts the old ones back.
#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

#include "itemlist/FitColours.h"
#include "toolkit/ModalButton.h"

class TfrmFitColoursDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFitColoursDlg(QWidget* parent = nullptr);

  void Show(const TColourFit& Fit);

  QLabel* labelTotal;
  QTreeWidget* ListChanges;  // row, picture, colours before → after, limit before → after
  QLabel* labelNotes;        // files that failed and transparent pixels shared; hidden when none
  QLabel* labelHint;
  TModalButton* btnOk;
  TModalButton* btnCancel;
};
