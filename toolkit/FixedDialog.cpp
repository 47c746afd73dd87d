// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/FixedDialog.h"

#include "toolkit/Fonts.h"
#include "toolkit/ModalButton.h"

TFixedDialog::TFixedDialog(QWidget* parent, const QString& caption, int clientWidth, int clientHeight)
    : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  setFont(ProportionalGothic12());
  setFixedSize(clientWidth, clientHeight);
  setModal(true);
  setSizeGripEnabled(false);
}

void TFixedDialog::SetTabOrder(std::initializer_list<QWidget*> order) {
  tabOrder_.clear();
  QWidget* previous = nullptr;
  for (QWidget* widget : order) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
    tabOrder_ << widget;
  }
}

void TFixedDialog::showEvent(QShowEvent* event) {
  // A button that had the focus when the dialog last closed keeps its default
  // mark; give it back to OK.
  for (TModalButton* button : findChildren<TModalButton*>())
    if (button->ButtonKind() == TModalButton::Kind::Ok) button->setDefault(true);
  for (const QPointer<QWidget>& widget : tabOrder_) {
    if (widget && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
      widget->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  QDialog::showEvent(event);
}
