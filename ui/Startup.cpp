// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Startup.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "ui/ItemDialogs.h"
#include "ui/uMain.h"

namespace {

// The files named on the command line, as full paths in the platform's encoding.
std::vector<std::string> FileArguments(const QCommandLineParser& Parser) {
  std::vector<std::string> files;
  for (const QString& argument : Parser.positionalArguments())
    files.push_back(QFile::encodeName(QFileInfo(argument).absoluteFilePath()).toStdString());
  return files;
}

}  // namespace

int MireluMain(int argc, char** argv) {
  // 1. The application object, with Qt's Japanese translation.
  TApplication application(argc, argv);
  QCoreApplication::setApplicationVersion(QStringLiteral(MIRELU_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QString::fromUtf8("起動4ｺﾏｱﾆﾒ作成支援 Mirelu: パレットアニメーション用の起動画像を作ります。\n"
                        "Builds a start-up picture whose palette is laid out for colour animation."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QString::fromUtf8("追加するBMPファイル、または開くリストファイル\n"
                                                 "a BMP file to add, or a list file to open"),
                               QStringLiteral("[FILE...]"));
  parser.process(application);  // --help and --version end here
  const std::vector<std::string> files = FileArguments(parser);
  InstallFontSubstitutions();

  // 2. The forms: the main window, then the three settings dialogs.
  TItemDialogs dialogs;  // the items' editor, over the dialogs made below
  frmMain = new TfrmMain(&dialogs);
  CreateItemDialogs(frmMain);

  // 3. The event loop; the files are offered from it, so that an error box of
  // theirs is shown over the window like any other.
  frmMain->show();
  if (!files.empty()) QTimer::singleShot(0, frmMain, [files] { frmMain->OpenFiles(files, true); });
  const int result = application.exec();

  // 4. On the way out.
  DestroyItemDialogs();
  delete frmMain;
  frmMain = nullptr;
  return result;
}
