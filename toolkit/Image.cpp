// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Image.h"

#include <QPainter>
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
  // A BMP file that lacks the bitmap's signature is no bitmap to the image, even
  // where the picture loader, which reads such a file as the first one did, lets it
  // pass.
  const bool unsignedBmp = Picture.Format == TPictureFormat::Bmp && Picture.FileHeader.bfType != kBmpSignature;
  if (!Picture.Loaded || unsignedBmp) throw EInvalidGraphic(kNotABitmap);
  FPicture = PictureImage(Picture);
  update();
}

QImage PictureImage(const T256BmpObject& Picture) {
  QImage image =
      IndexedImage(kBmpWidth, kBmpHeight, [&Picture](int y) { return Picture.Pixels.data() + ScreenPixelIndex(0, y); });
  for (int n = 0; n < kPaletteEntries; ++n) image.setColor(n, ColorValueRgb(Picture.Colors[n]));
  return image;
}

void TImage::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), FPicture);
}
