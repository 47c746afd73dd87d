// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ItemDialogs.h"

#include "platform/strtoint.h"
#include "toolkit/Glyphs.h"
#include "ui/uBmpDlg.h"
#include "ui/uOfsDlg.h"
#include "ui/uTrColor.h"

namespace {

// Text that is not an integer leaves by exception, so the stores after a failed call do not run.
int32_t TypedInt(const QLineEdit* edit) { return StrToInt(edit->text().toStdString()); }

// frmBMP refers to the picture only while it is open.
struct TEditedPicture {
  // Dereferences frmBMP, so CreateItemDialogs must have run before one of these is made.
  explicit TEditedPicture(T256BmpObject& Bmp) { frmBMP->Bmp = &Bmp; }
  // Runs on OK, on Cancel and when a typed number raises, so no pointer to the picture outlives
  // the edit.
  ~TEditedPicture() { frmBMP->Bmp = nullptr; }
};

}  // namespace

void TItemDialogs::EditPicture(T256BmpObject& Bmp) {
  CreateItemDialogs(FOwner);
  TEditedPicture editing(Bmp);
  frmBMP->edFileName->setText(QString::fromStdString(Bmp.FileName));
  frmBMP->edNumColors->setText(QString::number(Bmp.NumColors));
  frmBMP->edTransparent->setText(QString::number(Bmp.Transparent));
  frmBMP->chkAnim->setChecked(Bmp.Anim);
  frmBMP->chkLU->setChecked(Bmp.ShowMask & kMaskLeftUpper);
  frmBMP->chkLL->setChecked(Bmp.ShowMask & kMaskLeftLower);
  frmBMP->chkRU->setChecked(Bmp.ShowMask & kMaskRightUpper);
  frmBMP->chkRL->setChecked(Bmp.ShowMask & kMaskRightLower);
  if (frmBMP->exec() != QDialog::Accepted) return;

  // Each field is stored as soon as it is read: with 16 typed as the count and "x" as the index,
  // NumColors becomes 16 and the other fields keep their values.
  Bmp.NumColors = TypedInt(frmBMP->edNumColors);
  Bmp.Transparent = TypedInt(frmBMP->edTransparent);
  Bmp.Anim = frmBMP->chkAnim->isChecked();
  // Rebuilt from the four boxes alone, so no other bit of the old mask survives.
  Bmp.ShowMask = (frmBMP->chkLU->isChecked() ? kMaskLeftUpper : 0) + (frmBMP->chkLL->isChecked() ? kMaskLeftLower : 0) +
                 (frmBMP->chkRU->isChecked() ? kMaskRightUpper : 0) +
                 (frmBMP->chkRL->isChecked() ? kMaskRightLower : 0);
}

void TItemDialogs::EditGap(TOfsItemObject& Gap) {
  CreateItemDialogs(FOwner);
  // A gap keeps its count in NumColors, which the dialog shows in edOffset.
  frmOfsDlg->edOffset->setText(QString::number(Gap.NumColors));
  frmOfsDlg->chkAnim->setChecked(Gap.Anim);
  if (frmOfsDlg->exec() != QDialog::Accepted) return;

  Gap.NumColors = TypedInt(frmOfsDlg->edOffset);
  Gap.Anim = frmOfsDlg->chkAnim->isChecked();
}

void CreateItemDialogs(QWidget* mainWindow) {
  // frmBMP stands for all three dialogs, which are made and destroyed together.
  if (frmBMP) return;
  frmBMP = new TfrmBMP(mainWindow);
  frmOfsDlg = new TfrmOfsDlg(mainWindow);
  frmTrColor = new TfrmTrColor(mainWindow);
  frmTrColor->setWindowIcon(ProgramIcon());
}

void DestroyItemDialogs() {
  // Deletes in reverse order of creation; deleting a null pointer does nothing, and the nulls let
  // CreateItemDialogs start afresh.
  delete frmTrColor;
  frmTrColor = nullptr;
  delete frmOfsDlg;
  frmOfsDlg = nullptr;
  delete frmBMP;
  frmBMP = nullptr;
}
