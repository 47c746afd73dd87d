#pragma once
// Drives modal dialogs from a test: a step is scheduled before the call that runs
// the dialog's exec() and runs once the dialog is on screen. Header-only.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace dialogdriver {

// How long a step waits for its dialog to appear before it reports a failure.
constexpr int kOpenTimeoutMs = 5000;
// Polling interval while waiting.
constexpr int kPollMs = 5;

struct Pending {
  QPointer<QDialog> dialog;
  std::function<void()> step;
  QElapsedTimer waited;
};

inline void Poll(const std::shared_ptr<Pending>& pending) {
  if (!pending->dialog) return;
  QDialog* dialog = pending->dialog;
  if (!dialog->isVisible()) {
    if (pending->waited.elapsed() > kOpenTimeoutMs) {
      QTest::qFail(qPrintable(QStringLiteral("dialog %1 never opened").arg(dialog->objectName())), __FILE__,
                   __LINE__);
      return;
    }
    QTimer::singleShot(kPollMs, [pending] { Poll(pending); });
    return;
  }
  dialog->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog)) QTest::qFail("dialog did not become active", __FILE__, __LINE__);
  pending->step();
  // A step that fails half-way would leave its modal dialog open and the test hung.
  if (pending->dialog && pending->dialog->isVisible()) {
    QTest::qFail(qPrintable(QStringLiteral("dialog %1 was left open").arg(dialog->objectName())), __FILE__,
                 __LINE__);
    pending->dialog->reject();
  }
}

// Runs step once dialog is visible; the step must close it.
inline void WhenShown(QDialog* dialog, std::function<void()> step) {
  auto pending = std::make_shared<Pending>();
  pending->dialog = dialog;
  pending->step = std::move(step);
  pending->waited.start();
  QTimer::singleShot(0, [pending] { Poll(pending); });
}

// Mouse input goes through the widget's window, as the window system delivers it:
// to the widget under the point, or to the widget that holds the pressed button.
// Points are in the widget's coordinates and may lie outside it.
inline QPoint InWindow(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }

inline void MousePress(QWidget* widget, Qt::MouseButton button, QPoint at) {
  QTest::mousePress(widget->window()->windowHandle(), button, Qt::NoModifier, InWindow(widget, at));
}
inline void MouseRelease(QWidget* widget, Qt::MouseButton button, QPoint at) {
  QTest::mouseRelease(widget->window()->windowHandle(), button, Qt::NoModifier, InWindow(widget, at));
}
inline void MouseMove(QWidget* widget, QPoint at) {
  QTest::mouseMove(widget->window()->windowHandle(), InWindow(widget, at));
}
inline void ClickAt(QWidget* widget, Qt::MouseButton button, QPoint at) {
  QTest::mouseClick(widget->window()->windowHandle(), button, Qt::NoModifier, InWindow(widget, at));
}
inline void DoubleClickAt(QWidget* widget, QPoint at) {
  QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(widget, at));
}
inline void Click(QWidget* widget) { ClickAt(widget, Qt::LeftButton, widget->rect().center()); }

// Replaces the edit's text by typing, as the user does: select all, then type.
inline void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

// Sets a check box to the wanted state by clicking on it when it differs.
inline void SetChecked(QCheckBox* box, bool checked) {
  if (box->isChecked() != checked) Click(box);
}

// Delivers a close request from the window system, as the title bar's close box does.
inline void CloseByTitleBar(QWidget* window) {
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
}

// Sends a key to the widget that has the keyboard focus in the dialog.
inline void KeyToFocus(QDialog* dialog, Qt::Key key) {
  QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
  QTest::keyClick(target, key);
}

}  // namespace dialogdriver
