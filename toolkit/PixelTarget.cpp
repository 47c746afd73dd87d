// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/PixelTarget.h"

#include <QPaintEngine>
#include <QTransform>
#include <cmath>
#include <utility>

// Gives views direct access to the 32-bit pixels behind a painter or an image. PixelTargetOf
// returns nothing as soon as one of its checks finds that plain pixel writes could differ from
// what the painter would draw. Map then turns a region of the widget into the target's pixels, cut
// to Clip.
QRegion TPixelTarget::Map(const QRegion& Region) const {
  QRegion mapped;
  if (Ratio == 1) {
    mapped = Region.translated(Origin);
  } else {
    QList<QRect> rects;
    // At ratio 2 and origin (10, 5), a 6 x 1 rectangle at (3, 4) becomes 12 x 2 at (16, 13).
    // Scaling keeps the rectangles sorted and apart, as setRects requires.
    for (const QRect& r : Region) rects.append(QRect(r.topLeft() * Ratio + Origin, r.size() * Ratio));
    mapped.setRects(rects.constData(), static_cast<int>(rects.size()));
  }
  return mapped & Clip;
}

std::optional<TPixelTarget> PixelTargetOf(QPainter& Painter) {
  QPaintEngine* const engine = Painter.paintEngine();
  if (!Painter.isActive() || engine == nullptr || engine->type() != QPaintEngine::Raster) return std::nullopt;
  QPaintDevice* const device = engine->paintDevice();
  // The cast below is unchecked, so the device has to be known as an image first.
  if (device == nullptr || device->devType() != QInternal::Image) return std::nullopt;
  auto* const image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return std::nullopt;
  if (Painter.hasClipping() || Painter.opacity() != 1.0 ||
      Painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return std::nullopt;
  const QTransform transform = Painter.deviceTransform();
  const qreal ratio = transform.m11();
  if (transform.type() > QTransform::TxScale || transform.m22() != ratio || ratio < 1 || ratio != std::floor(ratio) ||
      transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy()))
    return std::nullopt;
  TPixelTarget target;
  // The pixels the engine itself writes to, as they were when it began (and made the
  // image its own): asking for them writable again could copy the image away from it.
  target.Bits = reinterpret_cast<QRgb*>(const_cast<uchar*>(std::as_const(*image).constBits()));
  target.Stride = image->bytesPerLine() / qsizetype(sizeof(QRgb));
  target.Origin = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  target.Ratio = static_cast<int>(ratio);
  target.Clip = QRegion(image->rect());
  const QRegion system = engine->systemClip();
  // An empty system clip means that none is set; intersecting with it would leave nothing to draw
  // on.
  if (!system.isEmpty()) target.Clip &= system;
  return target;
}

TPixelTarget PixelsOf(QImage& Image) {
  // bits() first detaches an image that shares its data, so writes reach Image alone. The target
  // doesn't own the pixels: Image must outlive it.
  return {reinterpret_cast<QRgb*>(Image.bits()), Image.bytesPerLine() / qsizetype(sizeof(QRgb)), QPoint(0, 0), 1,
          QRegion(Image.rect())};
}
