// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button showing a 16 x 16 glyph with its caption, the glyph either left of
// the caption or above it, both centred together with 4 pixels between them. The
// caption's "&" letter is its Alt accelerator and is drawn underlined.
#include <QAbstractButton>

class TBitButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class TLayout { GlyphLeft, GlyphTop };

  explicit TBitButton(TLayout Layout, QWidget* parent = nullptr);

  TLayout Layout() const { return FLayout; }

  static constexpr int kGlyphSize = 16;
  static constexpr int kSpacing = 4;  // between the glyph and the caption

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TLayout FLayout;
};
