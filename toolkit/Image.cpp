#include "toolkit/Image.h"

#include <QFile>
#include <QPainter>
#include <cstring>
#include <memory>

namespace {
const char* const kCannotOpen = "ﾌｧｲﾙ %1 は開けません";
const char* const kNotABitmap = "ビットマップ イメージが有効ではありません";
}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) { setAcceptDrops(false); }

// The image reads its files as the picture loader does, so that it shows exactly
// the pixels the composition takes from them.
void TImage::LoadFromFile(const std::string& FileName) {
  auto picture = std::make_unique<T256BmpObject>();
  if (picture->Load(FileName) == TLoadResult::CannotRead)
    throw EFOpenError(QString::fromUtf8(kCannotOpen).arg(QString::fromStdString(FileName)).toStdString());
  ShowLoaded(*picture);
}

void TImage::ShowLoaded(const T256BmpObject& Picture) {
  // A file that lacks the bitmap's signature is no bitmap to the image, even where
  // the picture checks, which never look at it, let it pass.
  if (!Picture.Loaded || Picture.FileHeader.bfType != kBmpSignature) throw EInvalidGraphic(kNotABitmap);
  QImage shown(kBmpWidth, kBmpHeight, QImage::Format_Indexed8);
  QList<QRgb> table(kPaletteEntries);
  for (int n = 0; n < kPaletteEntries; ++n) {
    const uint32_t colour = Picture.Colors[n];  // red in the low byte
    table[n] = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  }
  shown.setColorTable(table);
  for (int y = 0; y < kBmpHeight; ++y)
    std::memcpy(shown.scanLine(y), Picture.Pixels.data() + ScreenPixelIndex(0, y), kBmpWidth);
  FPicture = shown;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), FPicture);
}
