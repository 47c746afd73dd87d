// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows an 8-bit indexed picture pixel for pixel, enlarged by a whole factor. The
// pixels are kept as indices: cycling swaps the colour table, and a highlight draws
// the chosen entries as they are and every other entry dimmed. What is drawn is
// looked up once after every change, at the size shown, so that painting is a plain
// copy. Reports the pixel under the pointer.
#include <QImage>
#include <QWidget>
#include <bitset>

#include "picture/Animation.h"
#include "toolkit/Image.h"

using TEntrySet = std::bitset<kPaletteEntries>;

// The colours drawn for Colors (colour values, red in the low byte) with Highlight:
// all as they are when Highlight is empty; else its entries as they are and the
// others dimmed, towards black, or towards white when the highlighted colours are
// all dark, so that they stand out either way.
QList<QRgb> HighlightedColorTable(const TPalette& Colors, const TEntrySet& Highlight);

class TIndexedView : public QWidget {
  Q_OBJECT

 public:
  explicit TIndexedView(QWidget* parent = nullptr);

  // Shows Picture (Format_Indexed8; its own colours are replaced) Scale times its size.
  void SetPicture(const QImage& Picture, int Scale);
  void SetColors(const TPalette& Colors);
  void SetHighlight(const TEntrySet& Entries);

  // The picture with the colour table it is drawn with.
  const QImage& Picture() const { return FPicture; }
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
  void ApplyColors();
  // Fills FDrawn from the indices and the colour table, every pixel Scale x Scale.
  void Render();

  QImage FPicture;
  QImage FDrawn;       // RGB32, the picture as shown
  bool FDirty = true;  // FDrawn is behind FPicture
  int FScale = 1;
  TPalette FColors{};
  TEntrySet FHighlight;
  QPoint FHovered{-1, -1};
};
