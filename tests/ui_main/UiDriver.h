#pragma once
// Helpers for driving the real windows in tests: pictures written to a folder, and
// acting on the next modal window (a file dialog, the error box) once it is shown.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QTimer>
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

// Runs Act with the next modal window other than Except as soon as it is shown.
// Gives up after about five seconds; the caller's checks then fail.
inline void WhenModal(std::function<void(QWidget*)> Act, QWidget* Except = nullptr) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, Act, Except, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool found = modal && modal != Except && modal->isVisible();
    if (found || ++*tries > 1000) {
      timer->stop();
      timer->deleteLater();
      if (found) Act(modal);
    }
  });
  timer->start(5);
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

}  // namespace uidriver
