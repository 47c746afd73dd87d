// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Bevel.h"

// Draws a one-pixel sunken panel that lets mouse events through and, lowered last, lies beneath
// its existing siblings.
TBevel::TBevel(QWidget* parent, const QRect& geometry) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(geometry);
  lower();
}
