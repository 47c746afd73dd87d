// Start-up: the application object, the main window, the item settings dialogs,
// then the event loop until the main window is closed. No command line is read.
#include "platform/qt/Application.h"
#include "platform/qt/Fonts.h"
#include "ui/ItemDialogs.h"
#include "ui/uMain.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  frmMain = new TfrmMain;
  CreateItemDialogs(frmMain);
  frmMain->show();
  const int result = application.exec();
  DestroyItemDialogs();
  delete frmMain;
  frmMain = nullptr;
  return result;
}
