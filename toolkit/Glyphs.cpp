// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Glyphs.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

// Resources of a static library are registered on first use.
static void InitResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(main);
  Q_INIT_RESOURCE(dialogs);
}

namespace {

constexpr int kGlyphSize = 16;

// A built-in picture, read as the format it is: a reader left to guess would first
// ask every image format plugin whether it knows the file.
QImage Resource(const QString& Path, const char* Format) {
  QImageReader reader(Path, Format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QPixmap Transparent(QImage picture, QRgb transparent) {
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF)) line[x] = 0;
    }
  }
  return QPixmap::fromImage(picture);
}

}  // namespace

QIcon ButtonGlyph(const QString& ButtonName) {
  InitResources();
  const QImage bitmap = Resource(QStringLiteral(":/main/%1.bmp").arg(ButtonName), "bmp");
  QIcon icon;
  if (bitmap.width() < 2 * kGlyphSize || bitmap.height() < kGlyphSize) return icon;
  const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
  icon.addPixmap(Transparent(bitmap.copy(0, 0, kGlyphSize, kGlyphSize), transparent), QIcon::Normal);
  icon.addPixmap(Transparent(bitmap.copy(kGlyphSize, 0, kGlyphSize, kGlyphSize), transparent),
                 QIcon::Disabled);
  return icon;
}

QIcon ProgramIcon() {
  InitResources();
  return QIcon(QPixmap::fromImage(Resource(QStringLiteral(":/main/mirelu.png"), "png")));
}

QIcon DialogGlyph(const QString& Name) {
  InitResources();
  return QIcon(QPixmap::fromImage(Resource(QStringLiteral(":/dialogs/%1.png").arg(Name), "png")));
}
