// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makers for the plain controls of the settings dialogs: each control gets its
// object name, caption and client position and size.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Captions are UTF-8. Labels draw their text from the top, like the platform's.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                  Qt::Alignment horizontal = Qt::AlignLeft);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry);

// Which side of its box a check box shows its caption on. With the caption on the
// left the box sits at the right edge of the control.
enum class CaptionSide { Left, Right };
QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                     CaptionSide side);
