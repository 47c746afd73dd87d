// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixels a painter on a widget draws into, for views that set their pixels
// themselves: a 32-bit image, the widget's origin at whole pixels of it, at a whole
// pixel ratio. On a window's image this saves drawing each changed pixel twice, once
// into an image of the view's own and once from there onto the window.
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <optional>

struct TPixelTarget {
  QRgb* Bits = nullptr;  // the first pixel of the first row
  qsizetype Stride = 0;  // pixels from one row to the next
  QPoint Origin;         // where the widget's (0, 0) is, in the target's pixels
  int Ratio = 1;         // the target's pixels per logical pixel, across and down
  QRegion Clip;          // where the painter may draw, in the target's pixels

  QRgb* Row(int Y) const { return Bits + Y * Stride; }
  // Region, in the widget's logical pixels, as the target's pixels within Clip.
  QRegion Map(const QRegion& Region) const;
};

// Where Painter draws: an image of 32 bits a pixel, reached through a whole scale
// (the pixel ratio) and a whole offset, unclipped but for the system's clip, opaque.
// None for anything else: a printer or a recording, another format, a fractional
// ratio, a rotation, a clip or an opacity of the painter's user.
std::optional<TPixelTarget> PixelTargetOf(QPainter& Painter);

// All of Image (32 bits a pixel) at a pixel ratio of 1, its origin at its top left.
TPixelTarget PixelsOf(QImage& Image);
