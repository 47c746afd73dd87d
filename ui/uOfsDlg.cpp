// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uOfsDlg.h"

#include <QGuiApplication>
#include <QScreen>

#include "toolkit/DialogControls.h"

TfrmOfsDlg* frmOfsDlg = nullptr;

TfrmOfsDlg::TfrmOfsDlg(QWidget* parent) : TFixedDialog(parent, QString::fromUtf8("隙間設定"), 241, 115) {
  setObjectName(QStringLiteral("frmOfsDlg"));
  Bevel1 = Named(new TBevel(this, QRect(8, 8, 225, 65)), "Bevel1");
  Label1 = MakeLabel(this, "Label1", "隙間の数", QRect(24, 24, 48, 12));
  edOffset = MakeEdit(this, "edOffset", QRect(80, 20, 121, 20));
  // The arrows step 1..255 and stop at both ends; typing is not limited by them.
  UpDown1 = Named(new TUpDown(this), "UpDown1");
  UpDown1->setGeometry(201, 20, 14, 20);
  UpDown1->SetMin(1);
  UpDown1->SetMax(255);
  UpDown1->SetPosition(1);
  UpDown1->SetWrap(false);
  UpDown1->SetAssociate(edOffset);  // shows the position, "1"
  chkAnim = MakeCheck(this, "chkAnim", "アニメーションを行う", QRect(80, 50, 133, 17), CaptionSide::Right);
  btnOk = Named(new TModalButton(this, TModalButton::Kind::Ok, QRect(16, 80, 97, 25)), "btnOk");
  btnCancel = Named(new TModalButton(this, TModalButton::Kind::Cancel, QRect(120, 80, 99, 25)), "btnCancel");
  SetTabOrder({btnOk, btnCancel, edOffset, UpDown1, chkAnim});
  Label1->setBuddy(edOffset);  // names the box for screen readers
}

void TfrmOfsDlg::showEvent(QShowEvent* event) {
  // Centred on the screen, frame included.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
  }
  TFixedDialog::showEvent(event);
  // The count is what the dialog is for: it starts there, ready to be typed over.
  edOffset->setFocus(Qt::OtherFocusReason);
  edOffset->selectAll();
}
