// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture box that shows a BMP file at its natural size from its top-left corner
// and reports pointer moves and button releases with the point in its own
// coordinates. A release (and a move while a button is held) keeps coming to it
// after the pointer has left it, then with a point outside it.
// Loading is the preview image's: a file that cannot be opened or is not a bitmap
// raises the platform's error and leaves the box showing what it showed.
#include <QColor>
#include <optional>

#include "toolkit/Image.h"

class TPickImage : public TImage {
  Q_OBJECT
 public:
  TPickImage(QWidget* parent, const QRect& geometry);

  // The colour shown at (x, y): the picture's pixel, or the background where the
  // picture does not reach; nothing for a point outside the box.
  std::optional<QColor> ColorAt(int x, int y) const;

 signals:
  void MouseMove(int x, int y);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
