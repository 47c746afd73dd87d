/*
 * Decodes a BMP file into memory, paints it unscaled from the top-left corner and reports the
 * mouse in whole widget pixels, so that a reported point can be handed straight to ColorAt.
 */
#include "ui/PickImage.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace {

QPoint PixelOf(const QMouseEvent* event) {
  // Rounds down, not towards zero: a release at x = -0.4 gives -1, outside the box, where a plain
  // cast would give 0, inside it.
  const QPointF p = event->position();
  return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

}  // namespace

TPickImage::TPickImage(QWidget* parent, const QRect& geometry) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(geometry);
}

void TPickImage::LoadFromFile(const std::string& FileName) {
  const QString path = QString::fromUtf8(FileName.data(), static_cast<qsizetype>(FileName.size()));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("ﾌｧｲﾙ " + FileName + " は開けません");
  const QByteArray bytes = file.readAll();
  QImage loaded;
  if (!bytes.startsWith("BM") || !loaded.loadFromData(bytes, "BMP"))
    throw std::runtime_error("ビットマップ イメージは有効ではありません");
  // Reached only when the decoding succeeded; a throw above leaves the old picture in place.
  picture_ = loaded;
  update();
}

std::optional<QColor> TPickImage::ColorAt(int x, int y) const {
  if (!rect().contains(x, y)) return std::nullopt;
  if (picture_.valid(x, y)) return picture_.pixelColor(x, y);
  return palette().color(backgroundRole());
}

void TPickImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void TPickImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = PixelOf(event);
  emit MouseMove(p.x(), p.y());
}

void TPickImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = PixelOf(event);
  emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}
