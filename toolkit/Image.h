#pragma once
// The preview image: shows a BMP file stretched to the control's size, read as the
// picture loader reads it. A file it cannot show raises an exception with the
// platform's message.
#include <QImage>
#include <QWidget>
#include <stdexcept>

#include "itemlist/uListObj.h"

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
