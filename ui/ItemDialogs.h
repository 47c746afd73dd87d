// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The item settings dialogs as the items' editor: picture items edit in frmBMP
// (with frmTrColor for the transparent colour), gap items in frmOfsDlg. The editor
// is handed to the main window, which hands it to its item list; it uses the
// dialogs that CreateItemDialogs made, or makes them itself, over its owner, when an
// item is first edited.
#include <QWidget>

#include "items/uItms.h"

class TItemDialogs : public TItemEditor {
 public:
  // The window that the dialogs made on first use belong to.
  void SetOwner(QWidget* Owner) { FOwner = Owner; }

  // Fills frmBMP from the picture, shows it modally and on OK stores the colour
  // count, the transparent index, the animation flag and the mask, in that order.
  // A typed index that is not an integer raises EConvertError and stores nothing more.
  void EditPicture(T256BmpObject& Bmp) override;
  // Fills frmOfsDlg from the gap, shows it modally and on OK stores count and flag.
  void EditGap(TOfsItemObject& Gap) override;

 private:
  QWidget* FOwner = nullptr;
};

// Creates frmBMP, frmOfsDlg and frmTrColor, in that order, hidden, unless they exist.
void CreateItemDialogs(QWidget* mainWindow);
// Destroys the three dialogs, those that exist.
void DestroyItemDialogs();
