// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/BitButton.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// Paints a push button whose glyph stands above or beside its caption. sizeHint and paintEvent
// measure the caption the same way and add up the same glyph, spacing and caption extents, so a
// button of the hinted size holds both with a margin; a change to one needs the other.
TBitButton::TBitButton(TLayout Layout, QWidget* parent) : QAbstractButton(parent), FLayout(Layout) {
  setIconSize(QSize(kGlyphSize, kGlyphSize));
}

QSize TBitButton::sizeHint() const {
  const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
  if (FLayout == TLayout::GlyphTop)
    return QSize(std::max(kGlyphSize, caption.width()) + 8, kGlyphSize + kSpacing + caption.height() + 8);
  return QSize(kGlyphSize + kSpacing + caption.width() + 8, std::max(kGlyphSize, caption.height()) + 8);
}

void TBitButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton bevel;
  bevel.initFrom(this);
  bevel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  painter.drawControl(QStyle::CE_PushButtonBevel, bevel);

  const QPixmap glyph = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
  const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
  // A pressed button draws its content one pixel down and right.
  const int shift = isDown() ? 1 : 0;
  QRect glyphRect;
  QRect captionRect;
  if (FLayout == TLayout::GlyphTop) {
    // Glyph, gap and caption are centred as one block: a height 8 over their sum leaves 4 pixels
    // above, 5 while pressed.
    const int top = (height() - (kGlyphSize + kSpacing + caption.height())) / 2 + shift;
    glyphRect = QRect((width() - kGlyphSize) / 2 + shift, top, kGlyphSize, kGlyphSize);
    // Spans the full width, so that AlignCenter puts the caption centrally under the glyph.
    captionRect = QRect(shift, top + kGlyphSize + kSpacing, width(), caption.height());
  } else {
    const int left = (width() - (kGlyphSize + kSpacing + caption.width())) / 2 + shift;
    glyphRect = QRect(left, (height() - kGlyphSize) / 2 + shift, kGlyphSize, kGlyphSize);
    captionRect = QRect(left + kGlyphSize + kSpacing, shift, caption.width(), height());
  }
  // Without an icon the glyph's space stays reserved and the caption keeps its place.
  if (!glyph.isNull()) painter.drawPixmap(glyphRect, glyph);
  painter.drawItemText(captionRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                       QPalette::ButtonText);

  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Inset by 4 pixels, half of the 8 that sizeHint adds, and not shifted while pressed.
    focus.rect = rect().adjusted(4, 4, -4, -4);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}
