// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/FileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QShowEvent>

#include "toolkit/FileName.h"

namespace {

// Windows users know the system's own dialog (Qt shows it there); elsewhere Qt's
// dialog, whose name box is selected whenever it opens.
#ifdef Q_OS_WIN
constexpr bool kNativeDialog = true;
#else
constexpr bool kNativeDialog = false;
#endif

QLineEdit* NameBox(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

}  // namespace

TFileDialog::TFileDialog(QWidget* parent, const QString& Name, AcceptMode Mode, const QString& Filter)
    : QFileDialog(parent) {
  setObjectName(Name);
  setOption(QFileDialog::DontUseNativeDialog, !kNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(Mode);
  setFileMode(QFileDialog::AnyFile);
  setNameFilter(Filter);
}

std::string TFileDialog::Execute() {
  if (exec() != QDialog::Accepted) return std::string();
  const QStringList chosen = selectedFiles();
  if (chosen.isEmpty()) return std::string();
  return CoreFileName(chosen.first());
}

void TFileDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  if (QLineEdit* name = NameBox(this)) {
    name->setFocus(Qt::OtherFocusReason);
    name->selectAll();
  }
}

void TFileDialog::done(int result) {
  if (QLineEdit* name = NameBox(this)) {
    if (QCompleter* completer = name->completer()) completer->popup()->hide();
  }
  QFileDialog::done(result);
}
