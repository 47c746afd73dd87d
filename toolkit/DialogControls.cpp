// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/DialogControls.h"

// A parent deletes the control made in it, here and in the makers below, so the pointer must not
// outlive the parent.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                  Qt::Alignment horizontal) {
  auto* label = Named(new QLabel(QString::fromUtf8(caption), parent), name);
  // Replaces the whole alignment, so the label's default vertical centring goes too.
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry) {
  auto* edit = Named(new QLineEdit(parent), name);
  edit->setGeometry(geometry);
  return edit;
}

// An "&" in the caption makes the next letter the Alt shortcut; "&&" shows one "&".
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
  button->setGeometry(geometry);
  return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                     CaptionSide side) {
  auto* check = Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
  // Mirroring the layout swaps box and caption; for Right the inherited direction stays.
  if (side == CaptionSide::Left) check->setLayoutDirection(Qt::RightToLeft);
  check->setGeometry(geometry);
  return check;
}
