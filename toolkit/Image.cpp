#include "toolkit/Image.h"

#include <QFile>
#include <QPainter>

namespace {
const char* const kCannotOpen = "ﾌｧｲﾙ %1 は開けません";
const char* const kNotABitmap = "ビットマップ イメージが有効ではありません";
}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) { setAcceptDrops(false); }

void TImage::LoadFromFile(const std::string& FileName) {
  QFile file(QFile::decodeName(QByteArray::fromStdString(FileName)));
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QString::fromUtf8(kCannotOpen).arg(QString::fromStdString(FileName)).toStdString());
  const QByteArray bytes = file.readAll();
  QImage picture;
  if (!bytes.startsWith("BM") || !picture.loadFromData(bytes, "BMP")) throw EInvalidGraphic(kNotABitmap);
  FPicture = picture;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), FPicture);
}
