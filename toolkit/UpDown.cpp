// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/UpDown.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

// Steps a number that is kept in FPosition and written as text into a bound edit box. Clicks on
// either half and the Up and Down keys, caught by an event filter on the box, meet in Step, which
// reads the box first so that typed text counts, then writes the result back and emits Changed.
// SetPosition and the range setters write the box too, but emit nothing.
TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(15, 20);
}

void TUpDown::SetAssociate(QLineEdit* Edit) {
  if (FAssociate) FAssociate->removeEventFilter(this);
  FAssociate = Edit;
  if (FAssociate) {
    FAssociate->installEventFilter(this);
    WriteEdit();
  }
}

void TUpDown::SetMin(int Value) {
  FMin = Value;
  // The other bound is pushed along, since std::clamp needs FMin <= FMax: on 0..100, SetMin(150)
  // gives 150..150 and moves the position to 150.
  if (FMax < FMin) FMax = FMin;
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int Value) {
  FPosition = std::clamp(Value, FMin, FMax);
  WriteEdit();
}

int TUpDown::ReadEdit() const {
  if (!FAssociate) return FPosition;
  bool ok = false;
  const int typed = FAssociate->text().trimmed().toInt(&ok);
  // Empty text, letters or a number beyond int leave ok false; 250 typed on 0..100 counts as 100.
  return ok ? std::clamp(typed, FMin, FMax) : FPosition;
}

void TUpDown::WriteEdit() {
  if (FAssociate) FAssociate->setText(QString::number(FPosition));
}

void TUpDown::Step(int Delta) {
  const int from = ReadEdit();
  // Computed in 64 bits so that a step from either end of the int range is safe.
  long long next = static_cast<long long>(from) + Delta;
  // On 0..100 a step up from 100 gives 101, which becomes 0 with FWrap and 100 without.
  if (next > FMax) next = FWrap ? FMin : FMax;
  if (next < FMin) next = FWrap ? FMax : FMin;
  FPosition = static_cast<int>(next);
  WriteEdit();
  // Emitted even when the step stopped at an end and the position is unchanged.
  emit Changed(FPosition);
}

void TUpDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int half = height() / 2;
  // The lower half takes the odd pixel, 10 and 11 of 21; mousePressEvent splits at the same
  // height.
  const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  for (int i = 0; i < 2; ++i) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = halves[i];
    button.state |= QStyle::State_Raised;
    if ((i == 0 && FPressed > 0) || (i == 1 && FPressed < 0)) button.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = halves[i].adjusted(3, 2, -3, -2);
    style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                           &painter, this);
  }
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  FPressed = event->position().y() < height() / 2 ? 1 : -1;
  update();
  Step(FPressed);
}

void TUpDown::mouseReleaseEvent(QMouseEvent*) {
  FPressed = 0;
  update();
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the edit box is being destroyed it must not be looked at.
  if (event->type() == QEvent::KeyPress && watched == FAssociate && isEnabled()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // With Shift, Ctrl or Alt held, the key goes on to the edit box.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      if (key->key() == Qt::Key_Up) {
        Step(1);
        return true;
      }
      if (key->key() == Qt::Key_Down) {
        Step(-1);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
