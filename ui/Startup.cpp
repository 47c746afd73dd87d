// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Startup.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/FileName.h"
#include "toolkit/Fonts.h"
#include "ui/ItemDialogs.h"
#include "ui/uMain.h"

namespace {

// The files named on the command line, as full paths in the platform's encoding.
std::vector<std::string> FileArguments(const QCommandLineParser& Parser) {
  std::vector<std::string> files;
  for (const QString& argument : Parser.positionalArguments())
    files.push_back(CoreFileName(QFileInfo(argument).absoluteFilePath()));
  return files;
}

}  // namespace

int MireluMain(int argc, char** argv) {
  // 1. The application object, with Qt's Japanese translation, tied to the desktop
  // entry (docks and task bars show its name and icon for the window). Qt takes its
  // own options off the command line; any other option ends the program here.
  TApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral(MIRELU_APP_ID));
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("FILE"), QString(), QStringLiteral("[FILE...]"));
  parser.process(application);
  const std::vector<std::string> files = FileArguments(parser);
  InstallFontSubstitutions();

  // 2. The main window; the three settings dialogs are made when an item is first
  // edited.
  TItemDialogs dialogs;  // the items' editor
  {
    const TBuildingForms building;
    frmMain = new TfrmMain(&dialogs);
  }
  dialogs.SetOwner(frmMain);

  // 3. The event loop; the files are offered from it, so that an error box of
  // theirs is shown over the window like any other.
  frmMain->show();
  if (!files.empty()) QTimer::singleShot(0, frmMain, [files] { frmMain->OpenArguments(files); });
  const int result = application.exec();

  // 4. On the way out.
  DestroyItemDialogs();
  delete frmMain;
  frmMain = nullptr;
  return result;
}
