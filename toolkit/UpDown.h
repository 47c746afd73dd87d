// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Up-down arrows bound to an edit box: the upper arrow, the lower arrow and the Up
// and Down keys in the box step the number in the box by one between Min and Max.
// The box's text is not validated: a step starts from the number the box shows
// when that is an integer (held to the range), otherwise from the last position.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class TUpDown : public QWidget {
  Q_OBJECT

 public:
  explicit TUpDown(QWidget* parent = nullptr);

  // Binds the arrows to Edit (nullptr unbinds) and writes the position into it.
  void SetAssociate(QLineEdit* Edit);
  QLineEdit* Associate() const { return FAssociate; }

  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  bool Wrap() const { return FWrap; }
  void SetMin(int Value);
  void SetMax(int Value);
  // Held to Min..Max; written into the bound edit box.
  void SetPosition(int Value);
  // With Wrap a step beyond one end goes on at the other; without it the step stops.
  void SetWrap(bool Value) { FWrap = Value; }

  // One step up (+1) or down (-1), as a click on an arrow does.
  void Step(int Delta);

  QSize sizeHint() const override { return QSize(15, 20); }

 signals:
  void Changed(int Position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int ReadEdit() const;
  void WriteEdit();

  QPointer<QLineEdit> FAssociate;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  bool FWrap = false;
  int FPressed = 0;  // +1 while the upper arrow is held down, -1 for the lower one
};
