// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StatusBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws the status message itself, so that a long one can be shortened where it matters least.
// MessagePlacesLength splits the text into leading places and reason, ElidedMessage fits the two
// into a width, and ShownMessage does this for the current message at each paint, so the result
// follows the bar's width and font. The tooltip and the message box take the whole text.
constexpr int kTextLeft = 6;    // the message's left margin, as the style's status bar has it
constexpr int kTextRight = 12;  // room for the size grip
const QString kEllipsis = QStringLiteral("…");

bool IsPlace(QStringView Part) { return Part.contains(u'/') || Part.contains(u'\\'); }

}  // namespace

qsizetype MessagePlacesLength(const QString& Text) {
  static const QString separator = QStringLiteral(": ");
  qsizetype end = 0;
  for (;;) {
    const qsizetype next = Text.indexOf(separator, end);
    // In "/a/x.bmp: bad size: 7" the first part holds a slash, so end becomes 10; "bad size" holds
    // none, and 10 is returned.
    if (next < 0 || !IsPlace(QStringView(Text).mid(end, next - end))) return end;
    end = next + separator.size();
  }
}

QString ElidedMessage(const QString& Text, const QFontMetrics& Metrics, int Width) {
  if (Metrics.horizontalAdvance(Text) <= Width) return Text;
  const qsizetype places = MessagePlacesLength(Text);
  if (places == 0) return Metrics.elidedText(Text, Qt::ElideMiddle, Width);
  const QString reason = Text.mid(places);
  const int reasonWidth = Metrics.horizontalAdvance(reason);
  const int room = Width - reasonWidth;
  // The places get what the reason leaves, 50 of 200 pixels beside a reason of 150. A wide reason
  // can make room negative, which fails this test too.
  if (room >= Metrics.horizontalAdvance(kEllipsis)) return Metrics.elidedText(Text.left(places), Qt::ElideMiddle, room) + reason;
  return kEllipsis + Metrics.elidedText(reason, Qt::ElideRight, Width - Metrics.horizontalAdvance(kEllipsis));
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
  // Clearing the message also emits the signal, with an empty text, which removes the tooltip.
  connect(this, &QStatusBar::messageChanged, this, [this](const QString& Text) { setToolTip(Text); });
}

QRect TStatusBar::MessageRect() const { return rect().adjusted(kTextLeft, 0, -kTextRight, 0); }

void TStatusBar::SetMessageFont(const QFont& Font) {
  FMessageFont = Font;
  update();
}

QString TStatusBar::ShownMessage() const {
  return ElidedMessage(currentMessage(), QFontMetrics(MessageFont()), MessageRect().width());
}

// The bar draws its message itself, shortened; it holds no other widgets.
void TStatusBar::paintEvent(QPaintEvent*) {
  if (currentMessage().isEmpty()) return;
  QPainter painter(this);
  painter.setFont(MessageFont());
  painter.setPen(palette().windowText().color());
  painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, ShownMessage());
}

void TStatusBar::mouseReleaseEvent(QMouseEvent* event) {
  QStatusBar::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && !currentMessage().isEmpty()) ShowWholeMessage();
}

void TStatusBar::ShowWholeMessage() {
  QMessageBox box(QMessageBox::Information, window()->windowTitle(), currentMessage(), QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("StatusMessageBox"));
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The box lives on the stack and exec() runs its own event loop, so the pointer is valid only
  // during that call.
  FBox = &box;
  box.exec();
  FBox = nullptr;
}
