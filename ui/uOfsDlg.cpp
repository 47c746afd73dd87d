#include "ui/uOfsDlg.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/DialogControls.h"

TfrmOfsDlg* frmOfsDlg = nullptr;

TfrmOfsDlg::TfrmOfsDlg(QWidget* parent) : TFixedDialog(parent, QString::fromUtf8("隙間設定"), 241, 115) {
  setObjectName(QStringLiteral("frmOfsDlg"));
  Bevel1 = Named(new TBevel(this, QRect(8, 8, 225, 65)), "Bevel1");
  Label1 = MakeLabel(this, "Label1", "隙間の数", QRect(24, 24, 48, 12));
  edOffset = MakeEdit(this, "edOffset", QRect(80, 20, 121, 20));
  edOffset->setText(QStringLiteral("1"));
  chkAnim = MakeCheck(this, "chkAnim", "アニメーションを行う", QRect(80, 50, 133, 17), CaptionSide::Right);
  btnOk = Named(new TModalButton(this, TModalButton::Kind::Ok, QRect(16, 80, 97, 25)), "btnOk");
  btnCancel = Named(new TModalButton(this, TModalButton::Kind::Cancel, QRect(120, 80, 99, 25)), "btnCancel");
  SetTabOrder({btnOk, btnCancel, edOffset, chkAnim});
}

void TfrmOfsDlg::showEvent(QShowEvent* event) {
  // Centred on the screen, frame included.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
  }
  TFixedDialog::showEvent(event);
}
