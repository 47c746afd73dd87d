// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/PaletteMap.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kGoldenAngle = 137;  // degrees between neighbouring rows' hues: far apart for any count
constexpr int kOutline = 2;        // width of a range's outline
constexpr int kHatchStep = 5;      // pixels between hatch lines
constexpr int kMarker = 10;        // side of the triangle on the first animated entry

// Black on light colours, white on dark ones.
QColor Contrast(const QColor& Fill) {
  const int luma = (299 * Fill.red() + 587 * Fill.green() + 114 * Fill.blue()) / 1000;
  return luma > 140 ? Qt::black : Qt::white;
}

}  // namespace

QColor RangeHue(const TPaletteLayout& Layout, int Row) {
  if (Row == Layout.RestRow) return QColor(150, 150, 150);
  const int fromBottom = static_cast<int>(Layout.Rows.size()) - 1 - Row;
  return QColor::fromHsv((fromBottom * kGoldenAngle) % 360, 220, 255);
}

TPaletteMap::TPaletteMap(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAcceptDrops(false);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(kSide, kSide);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is a cell or a grid line
}

// Only the cells whose colour changed are drawn again: cycling changes few of them.
void TPaletteMap::SetColors(const TPalette& Colors) {
  QRect changed;
  for (int i = 0; i < kPaletteEntries; ++i)
    if (Colors[static_cast<size_t>(i)] != FColors[static_cast<size_t>(i)]) changed |= CellRect(i);
  FColors = Colors;
  if (!changed.isEmpty()) update(changed.adjusted(-1, -1, 1, 1));
}

void TPaletteMap::SetLayout(const TPaletteLayout& Layout) {
  FSlots = Layout.Slots;
  FRestRow = Layout.RestRow;
  FHues.clear();
  for (int row = 0; row < static_cast<int>(Layout.Rows.size()); ++row) FHues.push_back(RangeHue(Layout, row));
  update();
}

void TPaletteMap::SetFirstAnim(int Index) {
  FFirstAnim = Index;
  update();
}

void TPaletteMap::SetHighlight(const TEntrySet& Entries) {
  if (Entries == FHighlight) return;
  FHighlight = Entries;
  update();
}

QRect TPaletteMap::CellRect(int Index) const {
  return {MapColumnOf(Index) * kCell + 1, MapRowOf(Index) * kCell + 1, kCell - 1, kCell - 1};
}

int TPaletteMap::IndexAt(QPoint At) const {
  if (At.x() < 1 || At.y() < 1 || At.x() >= kSide - 1 || At.y() >= kSide - 1) return -1;
  return MapIndexAt((At.x() - 1) / kCell, (At.y() - 1) / kCell);
}

int TPaletteMap::OwnerOf(int Column, int Row) const {
  if (Column < 0 || Row < 0 || Column >= kMapColumns || Row >= kMapRows) return -1;
  return FSlots[static_cast<size_t>(MapIndexAt(Column, Row))].Owner;
}

void TPaletteMap::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), QColor(96, 96, 96));  // the grid lines between the cells

  for (int i = 0; i < kPaletteEntries; ++i) {
    const QRect cell = CellRect(i);
    if (!event->rect().intersects(cell)) continue;
    const QColor fill(ColorValueRgb(FColors[static_cast<size_t>(i)]));
    const QColor ink = Contrast(fill);
    painter.fillRect(cell, fill);
    const TPaletteSlot& slot = FSlots[static_cast<size_t>(i)];

    if (slot.Claims > 1) {
      painter.save();
      painter.setClipRect(cell);
      painter.setPen(QPen(ink, 1));
      for (int d = -cell.height(); d < cell.width(); d += kHatchStep)
        painter.drawLine(cell.left() + d, cell.bottom(), cell.left() + d + cell.height(), cell.top());
      QFont font = painter.font();
      font.setPixelSize(10);
      font.setBold(true);
      painter.setFont(font);
      const QRect badge(cell.left() + 4, cell.top() + 4, cell.width() - 8, cell.height() - 8);
      painter.fillRect(badge, fill);
      painter.drawText(badge, Qt::AlignCenter, QString::number(slot.Claims));
      painter.restore();
    } else if (slot.Owner >= 0 && slot.Owner == FRestRow) {
      painter.setPen(QPen(ink, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(cell.center(), 3, 3);
    }

    // The outline: every side where the neighbouring cell belongs to another row.
    if (slot.Owner >= 0) {
      painter.setPen(Qt::NoPen);
      const QColor& hue = FHues[static_cast<size_t>(slot.Owner)];
      const int column = MapColumnOf(i), row = MapRowOf(i);
      if (OwnerOf(column - 1, row) != slot.Owner)
        painter.fillRect(cell.left(), cell.top(), kOutline, cell.height(), hue);
      if (OwnerOf(column + 1, row) != slot.Owner)
        painter.fillRect(cell.right() - kOutline + 1, cell.top(), kOutline, cell.height(), hue);
      if (OwnerOf(column, row - 1) != slot.Owner)
        painter.fillRect(cell.left(), cell.top(), cell.width(), kOutline, hue);
      if (OwnerOf(column, row + 1) != slot.Owner)
        painter.fillRect(cell.left(), cell.bottom() - kOutline + 1, cell.width(), kOutline, hue);
    }
  }

  // The first animated entry: a bar down its left side and a triangle on top.
  if (FFirstAnim >= 0 && FFirstAnim < kPaletteEntries) {
    const QRect cell = CellRect(FFirstAnim);
    painter.fillRect(cell.left() - 1, cell.top() - 1, 4, cell.height() + 2, Qt::black);
    painter.fillRect(cell.left(), cell.top(), 2, cell.height(), Qt::white);
    QPainterPath triangle;
    triangle.moveTo(cell.left() - 1, cell.top() - 1);
    triangle.lineTo(cell.left() + kMarker, cell.top() - 1);
    triangle.lineTo(cell.left() - 1, cell.top() + kMarker);
    triangle.closeSubpath();
    painter.fillPath(triangle, Qt::white);
    painter.strokePath(triangle, QPen(Qt::black, 1));
  }

  // Highlighted entries: a black and white frame that shows on any colour.
  for (int i = 0; i < kPaletteEntries; ++i) {
    if (!FHighlight[static_cast<size_t>(i)]) continue;
    const QRect cell = CellRect(i);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(cell.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
  }

  // The entry the keys are on: a dashed frame over the grid line around it.
  if (hasFocus() && FCurrent >= 0) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(CellRect(FCurrent).adjusted(-1, -1, 0, 0));
  }
}

void TPaletteMap::Hover(int Index) {
  if (Index == FHovered) return;
  FHovered = Index;
  emit EntryHovered(Index);
}

void TPaletteMap::mouseMoveEvent(QMouseEvent* event) { Hover(IndexAt(event->position().toPoint())); }

void TPaletteMap::leaveEvent(QEvent*) {
  if (!hasFocus()) Hover(-1);
}

void TPaletteMap::keyPressEvent(QKeyEvent* event) {
  const int at = FCurrent < 0 ? 0 : FCurrent;
  int column = MapColumnOf(at), row = MapRowOf(at);
  switch (event->key()) {
    case Qt::Key_Left: --column; break;
    case Qt::Key_Right: ++column; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Home: column = 0; break;
    case Qt::Key_End: column = kMapColumns - 1; break;
    default: QWidget::keyPressEvent(event); return;
  }
  FCurrent = MapIndexAt(std::clamp(column, 0, kMapColumns - 1), std::clamp(row, 0, kMapRows - 1));
  update();
  Hover(FCurrent);
}

// Reached by the keyboard, the map reports the entry the keys are on; a click or the
// window's activation leaves that to the pointer.
void TPaletteMap::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (FCurrent < 0) FCurrent = 0;
  update();
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
    Hover(FCurrent);
}

void TPaletteMap::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !underMouse()) Hover(-1);
}
