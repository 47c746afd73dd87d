// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file open or save dialog as the platform's: one file at a time, a name that
// does not exist may be typed, no question before a file is replaced. Made when
// first needed. Every opening selects the name box's text, so that a typed name
// replaces the last one instead of being appended to it, and closing hides the
// name box's completion list with the dialog.
#include <QFileDialog>
#include <string>

class TFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  // Filter is one or more "description (patterns)" entries separated by ";;".
  TFileDialog(QWidget* parent, const QString& Name, AcceptMode Mode, const QString& Filter);

  // Shows the dialog modally: the chosen file as the platform's file name, or an
  // empty name when cancelled.
  std::string Execute();

 protected:
  void showEvent(QShowEvent* event) override;

 public slots:
  void done(int result) override;
};
