// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/IndexedView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstring>

namespace {

// Highlighted entries darker than this are hard to see among dark neighbours.
constexpr int kDarkLuma = 64;
// How much of a dimmed entry's own colour remains.
constexpr int kDimKeepPercent = 25;

int Luma(QRgb Rgb) { return (299 * qRed(Rgb) + 587 * qGreen(Rgb) + 114 * qBlue(Rgb)) / 1000; }

int Dim(int Channel, int Towards) { return (Channel * kDimKeepPercent + Towards * (100 - kDimKeepPercent)) / 100; }

}  // namespace

QList<QRgb> HighlightedColorTable(const TPalette& Colors, const TEntrySet& Highlight) {
  QList<QRgb> table(kPaletteEntries);
  bool allDark = true;
  for (int i = 0; i < kPaletteEntries; ++i) {
    table[i] = ColorValueRgb(Colors[static_cast<size_t>(i)]);
    if (Highlight[static_cast<size_t>(i)] && Luma(table[i]) >= kDarkLuma) allDark = false;
  }
  if (Highlight.none()) return table;
  const int towards = allDark ? 255 : 0;
  for (int i = 0; i < kPaletteEntries; ++i) {
    if (Highlight[static_cast<size_t>(i)]) continue;
    const QRgb c = table[i];
    table[i] = qRgb(Dim(qRed(c), towards), Dim(qGreen(c), towards), Dim(qBlue(c), towards));
  }
  return table;
}

TIndexedView::TIndexedView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAcceptDrops(false);
}

void TIndexedView::SetPicture(const QImage& Picture, int Scale) {
  FPicture = Picture;
  FScale = Scale;
  ApplyColors();
}

void TIndexedView::SetColors(const TPalette& Colors) {
  if (Colors == FColors) return;
  FColors = Colors;
  ApplyColors();
}

void TIndexedView::SetHighlight(const TEntrySet& Entries) {
  if (Entries == FHighlight) return;
  FHighlight = Entries;
  ApplyColors();
}

// Only the colour table changes; the indices stay as they are.
void TIndexedView::ApplyColors() {
  if (FPicture.format() == QImage::Format_Indexed8) FPicture.setColorTable(HighlightedColorTable(FColors, FHighlight));
  FDirty = true;
  update();
}

void TIndexedView::Render() {
  FDirty = false;
  const QSize size = FPicture.size() * FScale;
  if (FDrawn.size() != size) FDrawn = QImage(size, QImage::Format_RGB32);
  const QList<QRgb> table = FPicture.colorTable();
  if (table.size() < kPaletteEntries) return;
  const QRgb* colours = table.constData();
  const int width = FPicture.width(), height = FPicture.height();
  for (int y = 0; y < height; ++y) {
    const uchar* src = FPicture.constScanLine(y);
    auto* dst = reinterpret_cast<QRgb*>(FDrawn.scanLine(y * FScale));
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < FScale; ++k) dst[x * FScale + k] = colours[src[x]];
    for (int k = 1; k < FScale; ++k)
      std::memcpy(FDrawn.scanLine(y * FScale + k), dst, static_cast<size_t>(FDrawn.bytesPerLine()));
  }
}

QPoint TIndexedView::PixelAt(QPoint At) const {
  if (FPicture.isNull() || At.x() < 0 || At.y() < 0) return {-1, -1};
  const QPoint pixel(At.x() / FScale, At.y() / FScale);
  return FPicture.valid(pixel) ? pixel : QPoint(-1, -1);
}

int TIndexedView::IndexAt(QPoint Pixel) const { return FPicture.valid(Pixel) ? FPicture.pixelIndex(Pixel) : -1; }

void TIndexedView::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  if (FDirty) Render();
  QPainter painter(this);
  painter.drawImage(0, 0, FDrawn);
}

void TIndexedView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pixel = PixelAt(event->position().toPoint());
  if (pixel == FHovered) return;
  FHovered = pixel;
  emit PixelHovered(pixel);
}

void TIndexedView::leaveEvent(QEvent*) {
  if (FHovered == QPoint(-1, -1)) return;
  FHovered = QPoint(-1, -1);
  emit PixelHovered(FHovered);
}
