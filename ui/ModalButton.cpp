/*
 * Builds the OK or Cancel button of a dialog and wires its click to that dialog's accept or
 * reject, so the result of exec() follows from the button pressed.
 */
#include "ui/ModalButton.h"

#include <QIcon>

TModalButton::TModalButton(QDialog* dialog, Kind kind, const QRect& geometry) : QPushButton(dialog), kind_(kind) {
  if (kind == Kind::Ok) {
    setText(QStringLiteral("OK"));
    setIcon(QIcon(QStringLiteral(":/dialogs/ok.png")));
    setDefault(true);
    connect(this, &QPushButton::clicked, dialog, &QDialog::accept);
  } else {
    setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    setIcon(QIcon(QStringLiteral(":/dialogs/cancel.png")));
    connect(this, &QPushButton::clicked, dialog, &QDialog::reject);
  }
  setIconSize(QSize(16, 16));
  setGeometry(geometry);
}
