// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/PickImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Paints the picture unscaled and turns pointer events into signals with whole-pixel points, which
// ColorAt can take to look up the colour shown there.
QPoint PixelOf(const QMouseEvent* event) {
  const QPointF p = event->position();
  // Rounded down, not toward zero: a point at -0.4, just left of the box, becomes -1 and stays
  // outside, where a plain cast would make it 0.
  return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

}  // namespace

TPickImage::TPickImage(QWidget* parent, const QRect& geometry) : TImage(parent) {
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(geometry);
}

std::optional<QColor> TPickImage::ColorAt(int x, int y) const {
  if (!rect().contains(x, y)) return std::nullopt;
  if (Picture().valid(x, y)) return Picture().pixelColor(x, y);
  return palette().color(backgroundRole());
}

void TPickImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

void TPickImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = PixelOf(event);
  emit MouseMove(p.x(), p.y());
}

void TPickImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = PixelOf(event);
  emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}
