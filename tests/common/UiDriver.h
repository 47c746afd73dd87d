// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives the real windows in tests: pictures written to a folder, acting on the next
// modal window (a settings dialog, a file dialog, the error box) once it is shown,
// mouse and keyboard input as the window system delivers it, and file drops.
// Header-only.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "tests/common/TestBmp.h"

namespace uidriver {

// Writes a 320 x 400 picture whose pixels cycle through Indices; Change may alter
// any header field first. Returns the full path.
inline QString WritePicture(const QString& Folder, const QString& Name, const std::vector<uint8_t>& Indices,
                            const std::function<void(testbmp::Fields&)>& Change = {}) {
  testbmp::Fields fields = testbmp::Cycling(Indices);
  if (Change) Change(fields);
  const QString path = QDir(Folder).filePath(Name);
  testbmp::WriteFile(path.toStdString(), testbmp::Build(fields));
  return path;
}

// The colour that Cycling gives file index n, as the picture shows it.
inline QColor CyclingColor(int n) { return QColor((n + 2) & 0xFF, (n + 1) & 0xFF, n & 0xFF); }

// ---------------------------------------------------------------- the next modal window

// How long a step waits for its window to appear.
constexpr int kOpenTimeoutMs = 5000;
// Polling interval while waiting.
constexpr int kPollMs = 5;

namespace detail {

struct TPending {
  std::function<QWidget*()> Find;     // the window once it is on screen, else nullptr
  std::function<void(QWidget*)> Act;  // must close the window
  bool Strict = false;                // report a window that never opens or stays open
  QElapsedTimer Waited;
};

inline void Poll(const std::shared_ptr<TPending>& pending) {
  QWidget* window = pending->Find();
  if (!window) {
    if (pending->Waited.elapsed() <= kOpenTimeoutMs)
      QTimer::singleShot(kPollMs, [pending] { Poll(pending); });
    else if (pending->Strict)
      QTest::qFail("the window never opened", __FILE__, __LINE__);
    return;
  }
  if (pending->Strict) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) QTest::qFail("the window did not become active", __FILE__, __LINE__);
  }
  QPointer<QWidget> shown(window);
  pending->Act(window);
  // A step that fails half-way would leave its modal window open and the test hung.
  if (pending->Strict && shown && shown->isVisible()) {
    QTest::qFail(qPrintable(QStringLiteral("window %1 was left open").arg(shown->objectName())), __FILE__, __LINE__);
    if (auto* dialog = qobject_cast<QDialog*>(shown.data())) dialog->reject();
  }
}

inline void Schedule(std::function<QWidget*()> Find, std::function<void(QWidget*)> Act, bool Strict) {
  auto pending = std::make_shared<TPending>();
  pending->Find = std::move(Find);
  pending->Act = std::move(Act);
  pending->Strict = Strict;
  pending->Waited.start();
  QTimer::singleShot(0, [pending] { Poll(pending); });
}

}  // namespace detail

// Runs Act with the next modal window other than Except as soon as it is shown.
// Gives up quietly after kOpenTimeoutMs; the caller's checks then fail.
inline void WhenModal(std::function<void(QWidget*)> Act, QWidget* Except = nullptr) {
  detail::Schedule(
      [Except]() -> QWidget* {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != Except && modal->isVisible() ? modal : nullptr;
      },
      std::move(Act), false);
}

// Runs Act with the next popup menu as soon as it is shown; Act must close it
// (by triggering an entry, or closing it). Gives up quietly like WhenModal.
inline void WhenPopup(std::function<void(QMenu*)> Act) {
  detail::Schedule([]() -> QWidget* { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                   [Act = std::move(Act)](QWidget* menu) { Act(static_cast<QMenu*>(menu)); }, false);
}

// The entry of Menu whose text is Text; nullptr when there is none.
inline QAction* MenuEntry(QMenu* Menu, const QString& Text) {
  for (QAction* action : Menu->actions())
    if (action->text() == Text) return action;
  return nullptr;
}

// Runs Step once Dialog is visible and active; the step must close it. A dialog
// that never opens, or that the step leaves open, fails the test.
inline void WhenShown(QDialog* Dialog, std::function<void()> Step) {
  QPointer<QDialog> dialog(Dialog);
  detail::Schedule([dialog]() -> QWidget* { return dialog && dialog->isVisible() ? dialog.data() : nullptr; },
                   [Step = std::move(Step)](QWidget*) { Step(); }, true);
}

// Types Path into a file dialog's name box and confirms with Enter; an empty Path
// cancels with Escape. Returns false when Modal is not a file dialog.
inline bool AnswerFileDialog(QWidget* Modal, const QString& Path) {
  auto* dialog = qobject_cast<QFileDialog*>(Modal);
  if (!dialog) return false;
  if (Path.isEmpty()) {
    QTest::keyClick(dialog, Qt::Key_Escape);
    return true;
  }
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!name) return false;
  name->setText(Path);
  QTest::keyClick(name, Qt::Key_Return);
  return true;
}

// What an error box showed.
struct TBoxSeen {
  bool Shown = false;
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QList<QAbstractButton*>::size_type Buttons = 0;
};

// Reads the message box, then closes it with its OK button.
inline void ReadAndCloseBox(QWidget* Modal, TBoxSeen& Seen) {
  auto* box = qobject_cast<QMessageBox*>(Modal);
  if (!box) return;
  Seen.Shown = true;
  Seen.Title = box->windowTitle();
  Seen.Text = box->text();
  Seen.Icon = box->icon();
  Seen.Buttons = box->buttons().size();
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
}

// Drags the files onto Target and drops them there, as the file manager does.
// Returns whether the window took the drop.
inline bool DropFiles(QWidget* Target, const QStringList& Paths) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& path : Paths) urls << QUrl::fromLocalFile(path);
  mime.setUrls(urls);
  const QPoint at(Target->width() / 2, Target->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &drop);
  return drop.isAccepted();
}

// ---------------------------------------------------------------- input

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

}  // namespace uidriver
