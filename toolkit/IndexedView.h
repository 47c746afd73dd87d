// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows an 8-bit indexed picture pixel for pixel, enlarged by a whole factor. The
// pixels are kept as indices: cycling swaps the colour table, and a highlight draws
// the chosen entries as they are and every other entry dimmed. Only what a change
// reaches is painted: the rows where a new picture's indices differ from the last
// one's, and the pixels of the entries whose colours changed. Painting looks the
// pixels up straight into the window's image at a whole pixel ratio; elsewhere (a
// fractional ratio, a pixmap) it copies them from an image of the picture at the size
// shown, kept up to date where changes reach. Reports the pixel under the pointer.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <vector>

#include "picture/Animation.h"
#include "toolkit/Image.h"
#include "toolkit/PixelTarget.h"

using TEntrySet = std::bitset<kPaletteEntries>;

// The colours drawn for Colors (colour values, red in the low byte) with Highlight:
// all as they are when Highlight is empty; else its entries as they are and the
// others dimmed, towards black, or towards white when the highlighted colours are
// all dark, so that they stand out either way.
QList<QRgb> HighlightedColorTable(const TPalette& Colors, const TEntrySet& Highlight);

// Whether Widget's pixel ratio is a whole number, so that every rectangle of its
// logical pixels covers whole pixels of the screen. At other ratios the views draw
// and paint all of themselves after every change, as a part's edges would split
// pixels.
bool WholePixelRatio(const QWidget& Widget);

// Copies Region (in the device's logical pixels) of Image, which covers the device
// from its origin at the device's pixel ratio or at 1, onto Painter's device, in
// bands of at most 64 rows, each clipped to itself: Qt copies a drawing inside one
// rectangle row by row, it shares a taller one out among its threads, whose waking
// costs more than the copy, and it blends one that other rectangles clip pixel by
// pixel. At a fractional pixel ratio the whole image is drawn in one. Leaves the
// painter unclipped.
void CopyImageRegion(QPainter& Painter, const QImage& Image, const QRegion& Region);

class TIndexedView : public QWidget {
  Q_OBJECT

 public:
  explicit TIndexedView(QWidget* parent = nullptr);

  // Shows Picture (Format_Indexed8; its own colours are replaced) Scale times its size.
  void SetPicture(const QImage& Picture, int Scale);
  void SetColors(const TPalette& Colors);
  void SetHighlight(const TEntrySet& Entries);

  // The picture with the colour table it is drawn with.
  const QImage& Picture() const;
  int Scale() const { return FScale; }
  // The picture's pixel under a point of the view, or (-1, -1) off the picture.
  QPoint PixelAt(QPoint At) const;
  // The palette index of the picture's pixel, or -1 off the picture.
  int IndexAt(QPoint Pixel) const;

 signals:
  // The pointer is over Pixel of the picture; (-1, -1) when it has left it.
  void PixelHovered(QPoint Pixel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The columns of one row of the picture, first to last; none while Last < First.
  struct TSpan {
    int First = INT_MAX;
    int Last = -1;
    bool Empty() const { return Last < First; }
    void Add(int From, int To) {
      First = std::min(First, From);
      Last = std::max(Last, To);
    }
  };
  using TRows = std::vector<TSpan>;  // a span for every row of the picture
  using TEntryBounds = std::array<QRect, kPaletteEntries>;  // where each index lies, in picture pixels

  void ApplyColors();
  // The spans of Rows are to be looked up and painted again; ChangedAll, every pixel.
  void Changed(const TRows& Rows);
  void ChangedAll();
  // The bounds of Picture's indices, counted once for each picture shown.
  const TEntryBounds& BoundsOf(const QImage& Picture);
  // Whether there is an indexed picture and its colours to look up.
  bool Drawable() const;
  // Looks Area (the target's pixels) up from FPicture and FTable straight into Target.
  void LookUpInto(const TPixelTarget& Target, const QRegion& Area) const;
  // Brings FDrawn up to date: looks FDirty's spans up into it as into a window.
  void Render();

  QImage FPicture;     // as it was given: its indices
  QList<QRgb> FTable;  // the colours it is drawn with
  mutable QImage FShown;  // FPicture with FTable, made when it is asked for
  mutable bool FShownStale = true;
  QImage FDrawn;  // RGB32, the picture as shown, where painting cannot look it up straight into the window
  TRows FDirty;   // where FDrawn is behind FPicture and FTable
  int FScale = 1;
  const TEntryBounds* FBounds = nullptr;  // of FPicture
  struct TBoundsCache {
    qint64 Key = 0;  // the picture's QImage::cacheKey()
    TEntryBounds Bounds;
  };
  std::array<TBoundsCache, 8> FBoundsCache{};  // the last pictures, the four frames and the composite among them
  size_t FBoundsNext = 0;
  TPalette FColors{};
  TEntrySet FHighlight;
  QPoint FHovered{-1, -1};
};
