// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ColorPanel.h"

#include <QPalette>

TColorPanel::TColorPanel(QWidget* parent, const QRect& geometry, const QString& caption) : QLabel(caption, parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAlignment(Qt::AlignCenter);
  setFocusPolicy(Qt::NoFocus);
  // Without this the parent's background would show instead of the colour set.
  setAutoFillBackground(true);
  setGeometry(geometry);
}

// palette() is read-only, so a copy is changed and set back.
void TColorPanel::SetColor(const QColor& color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, color);
  setPalette(pal);
}

// Before any SetColor this is the inherited or default colour.
QColor TColorPanel::Color() const { return palette().color(QPalette::Window); }
