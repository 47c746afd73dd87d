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
#include <cstring>
#include <utility>

#include "toolkit/PixelTarget.h"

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

// Sets the pixels of Rect (in the widget's pixels) of Pixels, at a pixel ratio of 1,
// to Colour: the first row pixel by pixel, the others copied from it.
void FillPixels(const TPixelTarget& Pixels, const QRect& Rect, QRgb Colour) {
  const QRect area = Rect.translated(Pixels.Origin) & Pixels.Clip.boundingRect();
  if (area.isEmpty()) return;
  QRgb* const first = Pixels.Row(area.top()) + area.left();
  if (area.width() == 1) {  // a column: nothing to copy from
    for (int y = 0; y < area.height(); ++y) first[y * Pixels.Stride] = Colour;
    return;
  }
  for (int x = 0; x < area.width(); ++x) first[x] = Colour;
  const size_t bytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
  for (int y = 1; y < area.height(); ++y) std::memcpy(first + y * Pixels.Stride, first, bytes);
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
  if (!changed.isEmpty()) Changed(changed.adjusted(-1, -1, 1, 1));
}

void TPaletteMap::SetLayout(const TPaletteLayout& Layout) {
  FSlots = Layout.Slots;
  FRestRow = Layout.RestRow;
  FHues.clear();
  for (int row = 0; row < static_cast<int>(Layout.Rows.size()); ++row) FHues.push_back(RangeHue(Layout, row));
  ChangedAll();
}

void TPaletteMap::SetFirstAnim(int Index) {
  FFirstAnim = Index;
  ChangedAll();
}

void TPaletteMap::SetHighlight(const TEntrySet& Entries) {
  if (Entries == FHighlight) return;
  FHighlight = Entries;
  ChangedAll();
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

void TPaletteMap::Changed(const QRect& Area) {
  if (!WholePixelRatio(*this)) {
    FStale = rect();
    update();
    return;
  }
  FStale |= Area & rect();
  update(Area);
}

void TPaletteMap::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) ChangedAll();  // the numbers of the hatched cells
  QWidget::changeEvent(event);
}

void TPaletteMap::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (const auto pixels = PixelTargetOf(painter); pixels && pixels->Ratio == 1) {
    // Straight into what the painter paints on: what the event asks for, drawn afresh.
    for (const QRect& onTarget : pixels->Map(event->region())) {
      const QRect area = onTarget.translated(-pixels->Origin);
      Draw(area, &*pixels, [&]() -> QPainter& {
        painter.setClipRect(area);
        return painter;
      });
    }
    painter.setClipping(false);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  if (FDrawn.size() != size() * ratio || FDrawn.devicePixelRatio() != ratio) {
    FDrawn = QImage(size() * ratio, QImage::Format_RGB32);
    FDrawn.setDevicePixelRatio(ratio);
    FStale = rect();
  }
  if (!FStale.isEmpty()) {
    const QRect area = std::exchange(FStale, QRect());
    QPainter drawing;
    const auto begun = [&]() -> QPainter& {
      if (!drawing.isActive()) {
        drawing.begin(&FDrawn);
        drawing.setClipRect(area);
        drawing.setFont(font());
      }
      return drawing;
    };
    const TPixelTarget pixels = PixelsOf(FDrawn);
    Draw(area, ratio == 1 ? &pixels : nullptr, begun);
  }
  CopyImageRegion(painter, FDrawn, event->region());
}

void TPaletteMap::Draw(const QRect& Area, const TPixelTarget* Pixels, const std::function<QPainter&()>& Painter) {
  const bool byPixels = Pixels != nullptr;
  const auto fill = [&](const QRect& Rect, QRgb Colour) {
    if (byPixels)
      FillPixels(*Pixels, Rect & Area, Colour);
    else
      Painter().fillRect(Rect, QColor(Colour));
  };
  // The outline: every side where the neighbouring cell belongs to another row.
  const auto outline = [&](int Index, const auto& Fill) {
    const TPaletteSlot& slot = FSlots[static_cast<size_t>(Index)];
    if (slot.Owner < 0) return;
    const QRect cell = CellRect(Index);
    const QRgb hue = FHues[static_cast<size_t>(slot.Owner)].rgb();
    const int column = MapColumnOf(Index), row = MapRowOf(Index);
    if (OwnerOf(column - 1, row) != slot.Owner) Fill(QRect(cell.left(), cell.top(), kOutline, cell.height()), hue);
    if (OwnerOf(column + 1, row) != slot.Owner)
      Fill(QRect(cell.right() - kOutline + 1, cell.top(), kOutline, cell.height()), hue);
    if (OwnerOf(column, row - 1) != slot.Owner) Fill(QRect(cell.left(), cell.top(), cell.width(), kOutline), hue);
    if (OwnerOf(column, row + 1) != slot.Owner)
      Fill(QRect(cell.left(), cell.bottom() - kOutline + 1, cell.width(), kOutline), hue);
  };
  // The grid lines between the cells: at a pixel ratio of 1, the lines alone, since
  // the cells cover the rest.
  const QRgb grid = qRgb(96, 96, 96);
  if (byPixels) {
    for (int y = (Area.top() + kCell - 1) / kCell * kCell; y <= Area.bottom(); y += kCell)
      FillPixels(*Pixels, QRect(Area.left(), y, Area.width(), 1), grid);
    for (int x = (Area.left() + kCell - 1) / kCell * kCell; x <= Area.right(); x += kCell)
      FillPixels(*Pixels, QRect(x, Area.top(), 1, Area.height()), grid);
  } else {
    fill(Area, grid);
  }
  std::vector<int> decorated;  // cells drawn over: hatched, or with a ring
  // The cells Area reaches: the columns and rows of its corners' cells.
  const auto cellOf = [](int At, int Last) { return std::clamp((At - 1) / kCell, 0, Last); };
  for (int row = cellOf(Area.top(), kMapRows - 1); row <= cellOf(Area.bottom(), kMapRows - 1); ++row)
    for (int column = cellOf(Area.left(), kMapColumns - 1); column <= cellOf(Area.right(), kMapColumns - 1); ++column) {
      const int i = MapIndexAt(column, row);
      const QRect cell = CellRect(i);
      if (!Area.intersects(cell)) continue;
      fill(cell, ColorValueRgb(FColors[static_cast<size_t>(i)]));
      const TPaletteSlot& slot = FSlots[static_cast<size_t>(i)];
      if (slot.Claims > 1 || (slot.Owner >= 0 && slot.Owner == FRestRow)) decorated.push_back(i);
      if (slot.Claims <= 1) outline(i, fill);  // a hatched cell's, over its hatching
    }
  // What is drawn over the cells reaches a pixel or two past them.
  const auto reaches = [this, &Area](int Index) { return Area.intersects(CellRect(Index).adjusted(-2, -2, 2, 2)); };
  bool over = FFirstAnim >= 0 && FFirstAnim < kPaletteEntries && reaches(FFirstAnim);
  over = over || (hasFocus() && FCurrent >= 0 && reaches(FCurrent));
  for (int i = 0; i < kPaletteEntries && !over; ++i) over = FHighlight[static_cast<size_t>(i)] && reaches(i);
  if (decorated.empty() && !over) return;
  QPainter& painter = Painter();

  for (int i : decorated) {
    const QRect cell = CellRect(i);
    const QColor fill(ColorValueRgb(FColors[static_cast<size_t>(i)]));
    const QColor ink = Contrast(fill);
    const TPaletteSlot& slot = FSlots[static_cast<size_t>(i)];
    if (slot.Claims > 1) {
      painter.save();
      painter.setClipRect(cell, Qt::IntersectClip);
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
      outline(i, [&painter](const QRect& Rect, QRgb Colour) { painter.fillRect(Rect, QColor(Colour)); });
    } else {
      painter.setPen(QPen(ink, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(cell.center(), 3, 3);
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
  ChangedAll();
  Hover(FCurrent);
}

// Reached by the keyboard, the map reports the entry the keys are on; a click or the
// window's activation leaves that to the pointer.
void TPaletteMap::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (FCurrent < 0) FCurrent = 0;
  ChangedAll();
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
    Hover(FCurrent);
}

void TPaletteMap::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  ChangedAll();
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !underMouse()) Hover(-1);
}
