#pragma once
// A picture box that shows a BMP file at its natural size from its top-left corner
// and reports pointer moves and button releases with the point in its own
// coordinates. A release (and a move while a button is held) keeps coming to it
// after the pointer has left it, then with a point outside it.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>
#include <string>

class TPickImage : public QWidget {
  Q_OBJECT
 public:
  TPickImage(QWidget* parent, const QRect& geometry);

  // Loads and shows the file (UTF-8 path). When the file cannot be opened or is not
  // a bitmap, throws std::runtime_error with the platform's UTF-8 message and keeps
  // showing what it showed before.
  void LoadFromFile(const std::string& FileName);

  // The colour shown at (x, y): the picture's pixel, or the background where the
  // picture does not reach; nothing for a point outside the box.
  std::optional<QColor> ColorAt(int x, int y) const;

  const QImage& Picture() const { return picture_; }

 signals:
  void MouseMove(int x, int y);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};
