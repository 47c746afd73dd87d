// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Application.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "platform/memory.h"

// Makes Japanese the default locale and shows exceptions from event handlers in a modal box.
// notify catches a std::exception and passes it to the member HandleException; the free function
// of that name reaches the same box through Application(), or only logs a warning when that
// returns null. The box's caption is derived from the executable's path.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  KeepFreedMemory();
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(this);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(translator);
}

QString ApplicationTitleFor(const QString& ExePath) {
  QString name = QFileInfo(ExePath).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  // "/opt/viewer.2.exe" becomes "viewer" here and "Viewer" below; a name that starts with a dot
  // ends up empty.
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

QString TApplication::Title() const { return ApplicationTitleFor(applicationFilePath()); }

void TApplication::HandleException(QObject*, const std::exception& E) {
  QMessageBox box(QMessageBox::Critical, Title(), QString::fromUtf8(E.what()), QMessageBox::Ok,
                  activeWindow());
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setTextFormat(Qt::PlainText);
  // exec() blocks and the box lives on this stack frame, so a slot must act now and not keep the
  // pointer.
  emit ExceptionShown(&box);
  box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleException(receiver, e);
    return false;
  }
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

void HandleException(QObject* Sender, const std::exception& E) {
  if (TApplication* app = Application()) {
    app->HandleException(Sender, E);
  } else {
    qWarning("%s", E.what());
  }
}
