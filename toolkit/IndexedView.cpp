// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/IndexedView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <utility>

#include "picture/Groups.h"
#include "toolkit/PixelTarget.h"

namespace {

// Highlighted entries darker than this are hard to see among dark neighbours.
constexpr int kDarkLuma = 64;
// How much of a dimmed entry's own colour remains.
constexpr int kDimKeepPercent = 25;
// The rows drawn at a time (Qt 6 shares out drawings of 96 rows and more).
constexpr int kBandRows = 64;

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

bool WholePixelRatio(const QWidget& Widget) {
  const qreal ratio = Widget.devicePixelRatioF();
  return ratio == std::floor(ratio);
}

void CopyImageRegion(QPainter& Painter, const QImage& Image, const QRegion& Region) {
  const qreal deviceRatio = Painter.device()->devicePixelRatioF();
  if (deviceRatio != std::floor(deviceRatio)) {
    Painter.drawImage(QPoint(0, 0), Image);
    return;
  }
  const int ratio = static_cast<int>(Image.devicePixelRatio());
  for (const QRect& area : Region)
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
      const QRect band(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top));
      Painter.setClipRect(band);
      if (ratio == 1)
        Painter.drawImage(band.topLeft(), Image, band);
      else
        Painter.drawImage(QRectF(band), Image, QRectF(band.topLeft() * ratio, band.size() * ratio));
    }
  Painter.setClipping(false);
}

TIndexedView::TIndexedView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAcceptDrops(false);
  // The view paints every pixel it covers: what lies behind it is not painted first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

// The first place where Before and After differ, or Count; a group at a time.
int FirstDifference(const uchar* Before, const uchar* After, int Count) {
  int at = 0;
  while (at + kGroup <= Count && LoadGroup(Before + at) == LoadGroup(After + at)) at += kGroup;
  while (at < Count && Before[at] == After[at]) ++at;
  return at;
}

// The last place where Before and After differ, or -1.
int LastDifference(const uchar* Before, const uchar* After, int Count) {
  int end = Count;
  while (end >= kGroup && LoadGroup(Before + end - kGroup) == LoadGroup(After + end - kGroup)) end -= kGroup;
  while (end > 0 && Before[end - 1] == After[end - 1]) --end;
  return end - 1;
}

}  // namespace

void TIndexedView::SetPicture(const QImage& Picture, int Scale) {
  const QImage before = FPicture;
  const bool sameGrid = before.size() == Picture.size() && FScale == Scale &&
                        before.format() == QImage::Format_Indexed8 && Picture.format() == QImage::Format_Indexed8;
  FPicture = Picture;
  FScale = Scale;
  FBounds = &BoundsOf(Picture);
  FShownStale = true;
  FDirty.resize(static_cast<size_t>(std::max(0, Picture.height())));
  if (FTable.size() != kPaletteEntries) ApplyColors();  // the first picture: its colours too
  if (!sameGrid) {
    ChangedAll();
    return;
  }
  // The rows where the indices differ, each from the first differing column to the last.
  TRows change(FDirty.size());
  const int width = FPicture.width();
  const uchar* was = before.constBits();
  const uchar* is = FPicture.constBits();
  const qsizetype wasLine = before.bytesPerLine(), isLine = FPicture.bytesPerLine();
  for (TSpan& span : change) {
    if (std::memcmp(was, is, static_cast<size_t>(width)) != 0)
      span.Add(FirstDifference(was, is, width), LastDifference(was, is, width));
    was += wasLine;
    is += isLine;
  }
  Changed(change);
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

// Only the colour table changes; the indices stay as they are. The pixels of the
// entries whose colours changed are drawn again.
void TIndexedView::ApplyColors() {
  QList<QRgb> table = HighlightedColorTable(FColors, FHighlight);
  if (FTable.size() != table.size()) {
    ChangedAll();
  } else {
    TRows change(FDirty.size());
    for (int i = 0; i < kPaletteEntries; ++i) {
      const QRect& bounds = (*FBounds)[static_cast<size_t>(i)];
      if (table[i] == FTable[i] || bounds.isEmpty()) continue;
      for (int y = bounds.top(); y <= bounds.bottom(); ++y) change[static_cast<size_t>(y)].Add(bounds.left(), bounds.right());
    }
    Changed(change);
  }
  FTable = std::move(table);
  FShownStale = true;
}

const QImage& TIndexedView::Picture() const {
  if (FShownStale) {
    FShown = FPicture;
    if (FShown.format() == QImage::Format_Indexed8) FShown.setColorTable(FTable);
    FShownStale = false;
  }
  return FShown;
}

// Painted as they changed, neighbouring rows as one band: on an X server, copying
// unchanged rows into the window costs more than painting more bands.
void TIndexedView::Changed(const TRows& Rows) {
  QList<QRect> bands;  // in picture pixels
  for (size_t row = 0; row < Rows.size(); ++row) {
    const TSpan& span = Rows[row];
    if (span.Empty()) continue;
    FDirty[row].Add(span.First, span.Last);
    const int y = static_cast<int>(row);
    if (!bands.isEmpty() && bands.last().bottom() == y - 1) {
      QRect& band = bands.last();
      band = QRect(QPoint(std::min(band.left(), span.First), band.top()), QPoint(std::max(band.right(), span.Last), y));
    } else {
      bands.append(QRect(QPoint(span.First, y), QPoint(span.Last, y)));
    }
  }
  if (bands.isEmpty()) return;
  if (!WholePixelRatio(*this)) {
    update();
    return;
  }
  for (QRect& band : bands) band = QRect(band.topLeft() * FScale, band.size() * FScale);
  QRegion area;
  area.setRects(bands.constData(), static_cast<int>(bands.size()));
  update(area);
}

void TIndexedView::ChangedAll() {
  std::fill(FDirty.begin(), FDirty.end(), TSpan{0, FPicture.width() - 1});
  update();
}

const TIndexedView::TEntryBounds& TIndexedView::BoundsOf(const QImage& Picture) {
  const qint64 key = Picture.cacheKey();
  for (const TBoundsCache& cached : FBoundsCache)
    if (cached.Key == key) return cached.Bounds;
  TBoundsCache& cached = FBoundsCache[FBoundsNext];
  FBoundsNext = (FBoundsNext + 1) % FBoundsCache.size();
  cached.Key = key;
  std::array<int, kPaletteEntries> left, right, top, bottom;
  left.fill(INT_MAX);
  right.fill(-1);
  top.fill(-1);
  bottom.fill(-1);
  if (Picture.format() == QImage::Format_Indexed8)
    for (int y = 0; y < Picture.height(); ++y) {
      const uchar* row = Picture.constScanLine(y);
      for (int x = 0; x < Picture.width(); ++x) {
        const uchar index = row[x];
        left[index] = std::min(left[index], x);
        right[index] = std::max(right[index], x);
        if (top[index] < 0) top[index] = y;
        bottom[index] = y;
      }
    }
  for (size_t i = 0; i < cached.Bounds.size(); ++i)
    cached.Bounds[i] = top[i] < 0 ? QRect() : QRect(QPoint(left[i], top[i]), QPoint(right[i], bottom[i]));
  return cached.Bounds;
}

bool TIndexedView::Drawable() const {
  return FTable.size() == kPaletteEntries && FPicture.format() == QImage::Format_Indexed8;
}

void TIndexedView::Render() {
  QList<QRect> spans;  // in FDrawn's pixels, top to bottom
  for (size_t row = 0; row < FDirty.size(); ++row) {
    const TSpan span = std::exchange(FDirty[row], TSpan{});
    if (!span.Empty())
      spans.append(QRect(span.First * FScale, static_cast<int>(row) * FScale, (span.Last - span.First + 1) * FScale, FScale));
  }
  if (spans.isEmpty() || !Drawable()) return;
  QRegion area;
  area.setRects(spans.constData(), static_cast<int>(spans.size()));
  LookUpInto(PixelsOf(FDrawn), area);
}

QPoint TIndexedView::PixelAt(QPoint At) const {
  if (FPicture.isNull() || At.x() < 0 || At.y() < 0) return {-1, -1};
  const QPoint pixel(At.x() / FScale, At.y() / FScale);
  return FPicture.valid(pixel) ? pixel : QPoint(-1, -1);
}

int TIndexedView::IndexAt(QPoint Pixel) const { return FPicture.valid(Pixel) ? FPicture.pixelIndex(Pixel) : -1; }

void TIndexedView::LookUpInto(const TPixelTarget& Target, const QRegion& Area) const {
  const int k = FScale * Target.Ratio;  // the target's pixels across (and down) one picture pixel
  const QRgb* const colours = FTable.constData();
  for (const QRect& r : Area) {
    int lastRow = -1;
    const size_t bytes = static_cast<size_t>(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      QRgb* dst = Target.Row(y) + r.left();
      const int row = (y - Target.Origin.y()) / k;
      if (row == lastRow) {  // the row above shows the same picture row
        std::memcpy(dst, Target.Row(y - 1) + r.left(), bytes);
        continue;
      }
      lastRow = row;
      const uchar* const src = FPicture.constScanLine(row);
      const int from = r.left() - Target.Origin.x();  // the target's pixels from the picture's left
      if (k == 1) {
        for (int i = 0; i < r.width(); ++i) dst[i] = colours[src[from + i]];
        continue;
      }
      if (k == 2) {  // a frame on a screen of one pixel a logical pixel: the case to be quick
        int x = from;
        const int end = from + r.width();
        if (x & 1) *dst++ = colours[src[x++ >> 1]];
        for (; x + 1 < end; x += 2, dst += 2) dst[0] = dst[1] = colours[src[x >> 1]];
        if (x < end) *dst = colours[src[x >> 1]];
        continue;
      }
      int column = from / k;
      int left = r.width();
      for (int n = std::min(k - (from - column * k), left); left > 0; n = std::min(k, left), ++column) {
        const QRgb colour = colours[src[column]];
        for (int i = 0; i < n; ++i) dst[i] = colour;
        dst += n;
        left -= n;
      }
    }
  }
}

void TIndexedView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect picture(QPoint(0, 0), FPicture.size() * FScale);
  // Straight into what the painter paints on where it can be written to: drawing the
  // picture into an image of its own first and copying it over would write every
  // changed pixel twice.
  if (const auto target = PixelTargetOf(painter); target && Drawable()) {
    LookUpInto(*target, target->Map(event->region() & picture));
  } else {
    if (FDrawn.size() != picture.size()) {
      FDrawn = QImage(picture.size(), QImage::Format_RGB32);
      FDrawn.fill(Qt::black);
      std::fill(FDirty.begin(), FDirty.end(), TSpan{0, FPicture.width() - 1});
    }
    Render();
    CopyImageRegion(painter, FDrawn, event->region() & picture);
  }
  // Beside a picture smaller than the view, what the view's parent would show.
  for (const QRect& around : QRegion(event->rect()) - picture) painter.fillRect(around, palette().brush(backgroundRole()));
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
