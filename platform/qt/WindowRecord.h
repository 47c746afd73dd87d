#pragma once
// One window of the window services: a widget window (its procedure, whether it
// accepts dropped files) or a hidden message window (its handler). The record is
// a child of its widget and goes with it; handles of records that are gone are
// stale and found no more.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>

#include "platform/qt/WindowServices.h"

class TWindowRecord : public QObject {
  Q_OBJECT

 public:
  // A widget window; the record watches the widget's drag and drop events.
  explicit TWindowRecord(QWidget* Widget);
  // A hidden message window.
  explicit TWindowRecord(TWndMethod Method);
  ~TWindowRecord() override;

  static TWindowRecord* Find(TWnd Wnd);
  static TWindowRecord* FindWidget(QWidget* Widget);

  TWnd Handle() const { return FHandle; }
  QWidget* Widget() const { return FWidget; }
  bool IsHidden() const { return static_cast<bool>(FMethod); }

  TWndProc Proc = DefWindowProc;
  bool AcceptFiles = false;

  // Runs the message through the procedure (widget) or the handler (hidden window).
  intptr_t Dispatch(uint32_t Msg, uintptr_t WParam, intptr_t LParam);
  void Post(uint32_t Msg, uintptr_t WParam, intptr_t LParam);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWnd FHandle;
  QPointer<QWidget> FWidget;
  TWndMethod FMethod;
  std::deque<TMessage> FQueue;  // posted, not yet delivered
};
