// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uBmpDlg.h"

#include "toolkit/DialogControls.h"
#include "toolkit/Fonts.h"
#include "ui/uTrColor.h"

TfrmBMP* frmBMP = nullptr;

TfrmBMP::TfrmBMP(QWidget* parent) : TFixedDialog(parent, QString::fromUtf8("画像設定"), 372, 235) {
  setObjectName(QStringLiteral("frmBMP"));
  Bevel2 = Named(new TBevel(this, QRect(8, 8, 353, 185)), "Bevel2");
  Bevel1 = Named(new TBevel(this, QRect(136, 96, 209, 57)), "Bevel1");
  Label1 = MakeLabel(this, "Label1", "ファイル名", QRect(71, 16, 53, 12), Qt::AlignRight);
  edFileName = MakeEdit(this, "edFileName", QRect(136, 16, 209, 20));
  edFileName->setFont(ProportionalGothic12WithFallback());
  Label2 = MakeLabel(this, "Label2", "使用色数", QRect(76, 40, 48, 12), Qt::AlignRight);
  edNumColors = MakeEdit(this, "edNumColors", QRect(136, 40, 121, 20));
  Label4 = MakeLabel(this, "Label4", "透過色(パレット番号)", QRect(17, 64, 107, 12), Qt::AlignRight);
  edTransparent = MakeEdit(this, "edTransparent", QRect(136, 64, 121, 20));
  btnPalette = MakeButton(this, "btnPalette", "色指定", QRect(264, 64, 75, 25));
  Label5 = MakeLabel(this, "Label5", "マスク", QRect(92, 96, 32, 12), Qt::AlignRight);
  chkLU = MakeCheck(this, "chkLU", "左上を表示", QRect(152, 104, 81, 17), CaptionSide::Left);
  chkRU = MakeCheck(this, "chkRU", "右上を表示", QRect(248, 104, 81, 17), CaptionSide::Right);
  chkLL = MakeCheck(this, "chkLL", "左下を表示", QRect(152, 128, 81, 17), CaptionSide::Left);
  chkRL = MakeCheck(this, "chkRL", "右下を表示", QRect(248, 128, 81, 17), CaptionSide::Right);
  chkAnim = MakeCheck(this, "chkAnim", "アニメーションを行う", QRect(136, 168, 177, 17), CaptionSide::Right);
  btnOk = Named(new TModalButton(this, TModalButton::Kind::Ok, QRect(16, 200, 161, 25)), "btnOk");
  btnCancel = Named(new TModalButton(this, TModalButton::Kind::Cancel, QRect(192, 200, 161, 25)), "btnCancel");

  // File name and colour count are shown, not typed: read-only and out of the Tab cycle.
  for (QLineEdit* shown : {edFileName, edNumColors}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::ClickFocus);
  }
  // The labels name their boxes for screen readers.
  Label1->setBuddy(edFileName);
  Label2->setBuddy(edNumColors);
  Label4->setBuddy(edTransparent);
  SetTabOrder({edFileName, edNumColors, edTransparent, chkLU, chkLL, chkRU, chkRL, btnOk, btnCancel, btnPalette,
               chkAnim});
  connect(btnPalette, &QPushButton::clicked, this, &TfrmBMP::btnPaletteClick);
  move(219, 205);
}

namespace {

// The picker refers to the picture only while it is open.
class TPicking {
 public:
  explicit TPicking(T256BmpObject* Bmp) { frmTrColor->Bmp = Bmp; }
  ~TPicking() { frmTrColor->Bmp = nullptr; }
  TPicking(const TPicking&) = delete;
  TPicking& operator=(const TPicking&) = delete;
};

}  // namespace

void TfrmBMP::btnPaletteClick() {
  if (!Bmp) return;
  TPicking picking(Bmp);
  // The picker shows the file as it is on disk now; a file that cannot be read any
  // more raises the platform's error here and the picker does not open.
  // A reduced picture is picked from as it is kept, not as its file holds it.
  if (IsColorLimit(Bmp->ColorLimit))
    frmTrColor->Image->ShowLoaded(*Bmp);
  else
    frmTrColor->Image->LoadFromFile(Bmp->FileName);
  // The stored index, not a number typed here and not yet confirmed.
  frmTrColor->edNumber->setText(QString::number(Bmp->Transparent));
  if (frmTrColor->exec() == QDialog::Accepted) edTransparent->setText(frmTrColor->edNumber->text());
}
