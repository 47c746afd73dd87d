// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uTrColor.h"

#include "toolkit/DialogControls.h"

// Picks a palette index from a picture. Pointer moves preview the colour and coordinates, a button
// release keeps the colour and writes the index into edNumber, and Button1 writes kNoTransparent
// there instead. Colours come from Image but the index from Bmp, so both have to hold the same
// picture.
TfrmTrColor* frmTrColor = nullptr;

namespace {

// Coordinate labels size themselves to their text.
void ShowCoordinate(QLabel* label, const char* prefix, int value) {
  label->setText(QString::fromLatin1(prefix) + QString::number(value));
  label->adjustSize();
}

}  // namespace

TfrmTrColor::TfrmTrColor(QWidget* parent) : TFixedDialog(parent, QString::fromUtf8("透明色の指定"), 490, 420) {
  setObjectName(QStringLiteral("frmTrColor"));
  Bevel1 = Named(new TBevel(this, QRect(7, 7, 322, 402)), "Bevel1");
  Bevel3 = Named(new TBevel(this, QRect(336, 144, 145, 153)), "Bevel3");
  Bevel2 = Named(new TBevel(this, QRect(336, 304, 145, 105)), "Bevel2");
  Image = Named(new TPickImage(this, QRect(8, 8, kBmpWidth, kBmpHeight)), "Image");
  Label1 = MakeLabel(this, "Label1", "透明にしたい色をクリック", QRect(344, 72, 126, 12));
  labelX = MakeLabel(this, "labelX", "x=", QRect(344, 152, 0, 0));
  labelX->adjustSize();
  labelY = MakeLabel(this, "labelY", "y=", QRect(344, 168, 0, 0));
  labelY->adjustSize();
  PanelPrev = Named(new TColorPanel(this, QRect(344, 192, 17, 41)), "PanelPrev");
  // Starts at x 360, the last column of PanelPrev (344 + 17 - 1), so the previewed and the picked
  // colour touch without a gap.
  PanelCol = Named(new TColorPanel(this, QRect(360, 192, 113, 41), QString::fromUtf8("透明にする色")), "PanelCol");
  Label2 = MakeLabel(this, "Label2", "パレット番号", QRect(344, 248, 63, 12));
  edNumber = MakeEdit(this, "edNumber", QRect(344, 264, 121, 20));
  BitBtn1 = Named(new TModalButton(this, TModalButton::Kind::Ok, QRect(344, 312, 129, 25)), "BitBtn1");
  BitBtn2 = Named(new TModalButton(this, TModalButton::Kind::Cancel, QRect(344, 344, 129, 25)), "BitBtn2");
  Button1 = MakeButton(this, "Button1", "色指定無し", QRect(344, 376, 129, 25));

  Label2->setBuddy(edNumber);  // names the box for screen readers
  Image->setAccessibleName(QString::fromUtf8("画像"));
  SetTabOrder({BitBtn1, BitBtn2, Button1, edNumber});
  connect(Image, &TPickImage::MouseMove, this, &TfrmTrColor::ImageMouseMove);
  connect(Image, &TPickImage::MouseUp, this, &TfrmTrColor::ImageMouseUp);
  connect(Button1, &QPushButton::clicked, this, &TfrmTrColor::Button1Click);
  move(200, 107);
}

void TfrmTrColor::ImageMouseMove(int X, int Y) {
  // Where ColorAt finds no colour the panel keeps its last one, while the coordinates still follow
  // the pointer.
  if (auto color = Image->ColorAt(X, Y)) PanelPrev->SetColor(*color);
  ShowCoordinate(labelX, "x=", X);
  ShowCoordinate(labelY, "y=", Y);
}

void TfrmTrColor::ImageMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  // A release after the pointer left the picture comes with a point that has no pixel.
  if (!IsOnPicture(X, Y)) return;
  // Stored only after the check above, so a release outside leaves the previous pick whole and
  // these always give a usable pixel position.
  ClickX = X;
  ClickY = Y;
  if (auto color = Image->ColorAt(X, Y)) PanelCol->SetColor(*color);
  // Without a Bmp the click and colour are still kept, but the number stays as it was.
  if (Bmp) edNumber->setText(QString::number(Bmp->Pixels[ScreenPixelIndex(ClickX, ClickY)]));
}

// Only the text changes: ClickX, ClickY and PanelCol keep the last pick, and the dialog stays
// open.
void TfrmTrColor::Button1Click() { edNumber->setText(QString::number(kNoTransparent)); }
