// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every group of window tests in one application object, offscreen.
#include <QDir>
#include <QTemporaryDir>

#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

int RunApplicationTest(int argc, char** argv);
int RunUpDownTest(int argc, char** argv);
int RunStatusBarTest(int argc, char** argv);
int RunFontsTest(int argc, char** argv);
int RunWindowServicesTest(int argc, char** argv);
int RunDropAcceptTest(int argc, char** argv);
int RunMainWindowTest(int argc, char** argv);
int RunWindowListTest(int argc, char** argv);
int RunUndoTest(int argc, char** argv);

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  // The preview command writes into the current folder; keep that out of the tree.
  QTemporaryDir workFolder;
  QDir::setCurrent(workFolder.path());
  int failed = 0;
  failed += RunApplicationTest(argc, argv);
  failed += RunUpDownTest(argc, argv);
  failed += RunStatusBarTest(argc, argv);
  failed += RunFontsTest(argc, argv);
  failed += RunWindowServicesTest(argc, argv);
  failed += RunDropAcceptTest(argc, argv);
  failed += RunMainWindowTest(argc, argv);
  failed += RunWindowListTest(argc, argv);
  failed += RunUndoTest(argc, argv);
  return failed == 0 ? 0 : 1;
}
