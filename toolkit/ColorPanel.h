// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A raised panel with an optional centred caption, filled with a colour that can be
// set; it takes no focus.
#include <QColor>
#include <QLabel>

class TColorPanel : public QLabel {
  Q_OBJECT
 public:
  TColorPanel(QWidget* parent, const QRect& geometry, const QString& caption = QString());

  void SetColor(const QColor& color);
  QColor Color() const;
};
