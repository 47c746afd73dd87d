/*
 * Puts the whole frame in place in the constructor, so a derived dialog finds its font and client
 * size set before it adds controls.
 */
#include "ui/FixedDialog.h"

#include "platform/qt/Fonts.h"

TFixedDialog::TFixedDialog(QWidget* parent, const QString& caption, int clientWidth, int clientHeight)
    : QDialog(parent) {
  // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again along with the
  // hints.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  setFont(ProportionalGothic12());
  setFixedSize(clientWidth, clientHeight);
  setModal(true);
  setSizeGripEnabled(false);
}
