// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the settings dialogs: a modal dialog with a fixed border (no resizing, no
// minimise or maximise box), the 12 px proportional Gothic font and a client area
// of a fixed size. Esc and the title bar's close box give the Cancel result. Every
// opening starts alike: the focus on the first control of the Tab order that takes
// it, and the OK button the default (Enter) button again.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <initializer_list>

class TFixedDialog : public QDialog {
  Q_OBJECT
 public:
  TFixedDialog(QWidget* parent, const QString& caption, int clientWidth, int clientHeight);

 protected:
  // Chains the controls' Tab order in the order given.
  void SetTabOrder(std::initializer_list<QWidget*> order);
  void showEvent(QShowEvent* event) override;

 private:
  QList<QPointer<QWidget>> tabOrder_;
};
