// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: the event loop, and the standard error box for an
// exception that escapes a handler. The box shows the exception's message under the
// application's title with an error icon and an OK button; the program goes on.
#include <QApplication>
#include <QString>
#include <exception>

class TApplication : public QApplication {
  Q_OBJECT

 public:
  // Loads Qt's own Japanese translation and makes Japanese the default locale, so
  // that the standard dialogs and buttons speak the window's language whatever the
  // system's.
  TApplication(int& argc, char** argv);

  // The title: the executable's file name without its folder, cut at its first ".",
  // first letter upper case and every letter after it lower case.
  QString Title() const;

  // Shows E's message in the standard error box and returns when it is closed.
  void HandleException(QObject* Sender, const std::exception& E);

  // Every event is delivered here; an exception escaping its handler ends that
  // handler and is shown in the error box.
  bool notify(QObject* receiver, QEvent* event) override;

 signals:
  // Raised with the box just before it is shown modally (tests read and close it).
  void ExceptionShown(QWidget* Box);
};

// Title() for a given executable path.
QString ApplicationTitleFor(const QString& ExePath);

// The running TApplication, or nullptr.
TApplication* Application();

// HandleException of the running TApplication.
void HandleException(QObject* Sender, const std::exception& E);
