// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview image: shows a BMP file stretched to the control's size, read as the
// picture loader reads it. A file it cannot show raises an exception with the
// platform's message.
#include <QImage>
#include <QWidget>
#include <cstring>
#include <stdexcept>

#include "itemlist/uListObj.h"

// A colour value (red in the low byte, green, blue) as Qt's RGB.
constexpr QRgb ColorValueRgb(uint32_t Color) { return qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

// An indexed Qt image of Width x Height indices, its row y taken from Row(y), with a
// colour table of 256 entries (black until set).
template <typename RowOf>
QImage IndexedImage(int Width, int Height, RowOf Row) {
  QImage image(Width, Height, QImage::Format_Indexed8);
  image.setColorCount(kPaletteEntries);
  for (int y = 0; y < Height; ++y) std::memcpy(image.scanLine(y), Row(y), static_cast<size_t>(Width));
  return image;
}

// The picture as it shows on the screen, top row first, in its own colours.
QImage PictureImage(const T256BmpObject& Picture);

// The file could not be opened: "ﾌｧｲﾙ <name> は開けません".
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file is not a bitmap the image can show.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TImage : public QWidget, public TPreviewImage {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  void LoadFromFile(const std::string& FileName) override;
  void ShowLoaded(const T256BmpObject& Picture) override;
  const QImage& Picture() const { return FPicture; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FPicture;
};
