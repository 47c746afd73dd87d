// Start-up: the application object, the main window, the item settings dialogs,
// then the event loop until the main window is closed. No command line is read.
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "ui/ItemDialogs.h"
#include "ui/uMain.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  TItemDialogs dialogs;  // the items' editor, over the dialogs made below
  frmMain = new TfrmMain(&dialogs);
  CreateItemDialogs(frmMain);
  frmMain->show();
  const int result = application.exec();
  DestroyItemDialogs();
  delete frmMain;
  frmMain = nullptr;
  return result;
}
