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
  Show(file.readAll());
}

void TImage::LoadFromBytes(std::span<const uint8_t> Bytes, const std::string&) {
  Show(QByteArray::fromRawData(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size())));
}

void TImage::Show(const QByteArray& Bytes) {
  QImage picture;
  if (!Bytes.startsWith("BM") || !picture.loadFromData(Bytes, "BMP")) throw EInvalidGraphic(kNotABitmap);
  FPicture = picture;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), FPicture);
}
