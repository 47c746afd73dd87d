// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar whose message never loses its reason: a message that does not fit is
// shortened in its file names, in the middle, and the reason after them is kept.
// The whole message is the bar's tooltip, and a click on the bar shows it in a box
// whose text can be selected and copied.
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStatusBar>
#include <QString>
#include <optional>

// Where a message's places end: the length of its leading run of places, each
// followed by ": ", such as "/a/list.txt:3: /a/b.bmp: " (a place holds a path
// separator); 0 when the message does not start with one.
qsizetype MessagePlacesLength(const QString& Text);

// Text as it fits into Width pixels of Metrics: as it is when it fits; else its places
// shortened in the middle to leave the reason whole, and only when the reason alone
// is too wide, the reason cut at its end. A message without places is shortened in
// the middle, where the file name that starts it is.
QString ElidedMessage(const QString& Text, const QFontMetrics& Metrics, int Width);

class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit TStatusBar(QWidget* parent = nullptr);

  // The font the messages are drawn in: the bar's own font until one is set. The
  // bar's own font sets its height.
  void SetMessageFont(const QFont& Font);
  QFont MessageFont() const { return FMessageFont.value_or(font()); }
  // The message as it is drawn now.
  QString ShownMessage() const;
  // The box a click shows; nullptr while none is open.
  QMessageBox* MessageBox() const { return FBox; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect MessageRect() const;
  void ShowWholeMessage();

  QMessageBox* FBox = nullptr;
  std::optional<QFont> FMessageFont;
};
