// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame that draws a sunken rectangle and takes no input; it stays behind the
// controls that it frames.
#include <QFrame>

class TBevel : public QFrame {
  Q_OBJECT
 public:
  TBevel(QWidget* parent, const QRect& geometry);
};
