// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 16 x 16 palette map: every entry's colour, entry i in column i % 16 of row
// i / 16. Each row's range is outlined in the row's own hue, the free-entry row's
// entries carry a ring, the first animated entry a marker, and entries that several
// rows claim are hatched with the number of rows. Reports the entry under the pointer,
// or, walked with the arrow keys, the entry with the focus frame. Only what changed
// is drawn again; a change of colours alone draws just the cells whose colours
// changed. At a pixel ratio of 1 the map is drawn straight into the window's image;
// elsewhere into an image of its own, from which it is copied.
#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "itemlist/PaletteLayout.h"
#include "picture/Animation.h"
#include "picture/IndexedPng.h"   // the map's geometry
#include "toolkit/IndexedView.h"  // entry sets and colour values
#include "toolkit/PixelTarget.h"

// The hue that outlines a list row's range in the map and marks it in the legend;
// grey for the free-entry row. Rows are counted from the bottom, so that a row
// keeps its hue when rows are added on top.
QColor RangeHue(const TPaletteLayout& Layout, int Row);

class TPaletteMap : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCell = 20;  // pixels per entry, the grid line included
  static constexpr int kSide = kMapColumns * kCell + 1;

  explicit TPaletteMap(QWidget* parent = nullptr);

  void SetColors(const TPalette& Colors);
  // Takes the owners and claims of the entries; keeps no reference to Layout.
  void SetLayout(const TPaletteLayout& Layout);
  // The first animated entry; 256 or more for none.
  void SetFirstAnim(int Index);
  // Entries framed as the highlighted ones.
  void SetHighlight(const TEntrySet& Entries);

  QRect CellRect(int Index) const;
  int IndexAt(QPoint At) const;  // -1 outside the cells
  int FirstAnim() const { return FFirstAnim; }
  const TEntrySet& Highlight() const { return FHighlight; }
  // The entry the arrow keys are on; -1 before the map first had the focus.
  int Current() const { return FCurrent; }

  QSize sizeHint() const override { return {kSide, kSide}; }

 signals:
  void EntryHovered(int Index);  // -1 when the pointer has left the cells

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Hover(int Index);
  int OwnerOf(int Column, int Row) const;  // -1 outside the grid or unowned
  // Area is to be drawn again; ChangedAll, the whole map.
  void Changed(const QRect& Area);
  void ChangedAll() { Changed(rect()); }
  // Draws Area afresh: the cells, the grid lines and the outlines pixel by pixel into
  // Pixels when given (at a pixel ratio of 1); the rest, and everything without
  // Pixels, with the painter that Painter gives, clipped to Area, asked for only when
  // something needs it.
  void Draw(const QRect& Area, const TPixelTarget* Pixels, const std::function<QPainter&()>& Painter);

  QImage FDrawn;  // RGB32, the map as shown, at the screen's pixel ratio, where it is not drawn straight into the window
  QRect FStale;   // where FDrawn is behind

  TPalette FColors{};
  std::array<TPaletteSlot, kPaletteEntries> FSlots{};
  int FRestRow = -1;
  std::vector<QColor> FHues;  // of every row
  int FFirstAnim = kPaletteEntries;
  TEntrySet FHighlight;
  int FHovered = -1;
  int FCurrent = -1;
};
