// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uReduceDlg.h"

#include "toolkit/DialogControls.h"

// Turns a picture's colour limit and dither flag into controls and the typed text back into a
// limit. Show only fills the controls and leaves the settings it is given unchanged; TypedLimit
// reads the box afresh at each call.
TfrmReduceDlg::TfrmReduceDlg(QWidget* parent) : TFixedDialog(parent, QString::fromUtf8("色数を減らす"), 241, 115) {
  setObjectName(QStringLiteral("frmReduceDlg"));
  Bevel1 = Named(new TBevel(this, QRect(8, 8, 225, 65)), "Bevel1");
  Label1 = MakeLabel(this, "Label1", "色数", QRect(24, 24, 48, 12));
  edColors = MakeEdit(this, "edColors", QRect(80, 20, 57, 20));
  edColors->setPlaceholderText(QString::fromUtf8("そのまま"));
  chkDither = MakeCheck(this, "chkDither", "ディザをかける", QRect(80, 50, 133, 17), CaptionSide::Right);
  btnOk = Named(new TModalButton(this, TModalButton::Kind::Ok, QRect(16, 80, 97, 25)), "btnOk");
  btnCancel = Named(new TModalButton(this, TModalButton::Kind::Cancel, QRect(120, 80, 99, 25)), "btnCancel");
  SetTabOrder({edColors, chkDither, btnOk, btnCancel});
}

void TfrmReduceDlg::Show(const TPictureSettings& Settings) {
  // A limit IsColorLimit rejects leaves the box empty, so the placeholder shows and TypedLimit
  // answers kNoColorLimit.
  edColors->setText(IsColorLimit(Settings.ColorLimit) ? QString::number(Settings.ColorLimit) : QString());
  chkDither->setChecked(Settings.Dither);
}

std::optional<int32_t> TfrmReduceDlg::TypedLimit() const {
  const QString text = edColors->text().trimmed();
  if (text.isEmpty()) return kNoColorLimit;
  bool number = false;
  const int value = text.toInt(&number);
  // "abc" fails the parse and "300" the range, so both give nullopt, distinct from kNoColorLimit;
  // " 16 " is trimmed and gives 16.
  if (!number || !IsColorLimit(value)) return std::nullopt;
  return value;
}
