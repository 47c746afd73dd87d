// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uFitColoursDlg.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/fileext.h"
#include "toolkit/DialogControls.h"
#include "toolkit/Fonts.h"

namespace {

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }
QString U(const std::string& Utf8) { return QString::fromStdString(Utf8); }

// A value that IsColorLimit does not accept means that the picture has no limit, and is shown as
// such.
QString LimitText(int32_t Limit) { return IsColorLimit(Limit) ? QString::number(Limit) : U("なし"); }
QString Change(const QString& Before, const QString& After) { return Before + U(" → ") + After; }

}  // namespace

TfrmFitColoursDlg::TfrmFitColoursDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFitColoursDlg"));
  setWindowTitle(U("色数を合わせる"));
  setFont(ProportionalGothic12WithFallback());  // it names the pictures' files
  // Made without a parent, like the other labels and the table: the dialog's layout adopts them
  // below, and the dialog then deletes them.
  labelTotal = Named(new QLabel, "labelTotal");
  labelTotal->setWordWrap(true);
  ListChanges = Named(new QTreeWidget, "ListChanges");
  ListChanges->setHeaderLabels({U("行"), U("画像"), U("色数"), U("色数の設定")});
  ListChanges->setRootIsDecorated(false);
  ListChanges->setSelectionMode(QAbstractItemView::NoSelection);
  ListChanges->setAccessibleName(U("色数を減らした行"));
  labelNotes = Named(new QLabel, "labelNotes");
  labelNotes->setWordWrap(true);
  labelHint = Named(new QLabel(U("OK でこのままにし、ｷｬﾝｾﾙ で元に戻します。")), "labelHint");
  // The layout places both buttons, so the position in these rectangles has no lasting effect.
  btnOk = Named(new TModalButton(this, TModalButton::Kind::Ok, QRect(0, 0, 97, 25)), "btnOk");
  btnCancel = Named(new TModalButton(this, TModalButton::Kind::Cancel, QRect(0, 0, 99, 25)), "btnCancel");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labelTotal);
  layout->addWidget(ListChanges, 1);
  layout->addWidget(labelNotes);
  layout->addWidget(labelHint);
  layout->addLayout(buttons);
  btnOk->setFocus();
}

// Call it before exec(). It only reads Fit; the replaced items stay there for the caller to keep
// or put back.
void TfrmFitColoursDlg::Show(const TColourFit& Fit) {
  labelTotal->setText(U(FitTotalText(Fit)));
  ListChanges->clear();
  // Each new item belongs to the tree from its constructor on. Rows count from 0 in the list and
  // from 1 here, so row 4 is shown as 5.
  for (const TFitChange& change : Fit.Changes)
    new QTreeWidgetItem(ListChanges, {QString::number(change.Row + 1), U(ExtractFileName(change.File)),
                                      Change(QString::number(change.Colors), QString::number(change.NewColors)),
                                      Change(LimitText(change.Limit), LimitText(change.NewLimit))});
  // Must follow the filling, as the widths summed below depend on the texts.
  for (int column = 0; column < ListChanges->columnCount(); ++column) ListChanges->resizeColumnToContents(column);
  QStringList notes;
  for (const std::string& note : FitNotes(Fit)) notes << U(note);
  labelNotes->setText(notes.join('\n'));
  labelNotes->setVisible(!notes.isEmpty());
  // The whole table without scrolling, as far as the screen allows.
  const int rows = std::min(static_cast<int>(Fit.Changes.size()), 12);
  // Room for the header, the rows and one spare line: 3 changes reserve 4 lines, 30 changes are
  // cut to 12 and reserve 13.
  ListChanges->setMinimumHeight(ListChanges->header()->sizeHint().height() +
                                (rows + 1) * ListChanges->fontMetrics().lineSpacing() + 8);
  int width = 0;
  for (int column = 0; column < ListChanges->columnCount(); ++column) width += ListChanges->columnWidth(column);
  // Columns that add up to 500 ask for 524 pixels; from 616 on the minimum stays at 640.
  ListChanges->setMinimumWidth(std::min(width + 24, 640));
}
