// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ModalButton.h"

#include "toolkit/Glyphs.h"

// Builds a dialog's closing button, its caption, glyph and click target chosen by kind; the dialog
// is both parent, so it deletes the button, and receiver of the click.
TModalButton::TModalButton(QDialog* dialog, Kind kind, const QRect& geometry) : QPushButton(dialog), kind_(kind) {
  if (kind == Kind::Ok) {
    setText(QStringLiteral("OK"));
    setIcon(DialogGlyph(QStringLiteral("ok")));
    setDefault(true);
    connect(this, &QPushButton::clicked, dialog, &QDialog::accept);
  } else {
    setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    setIcon(DialogGlyph(QStringLiteral("cancel")));
    connect(this, &QPushButton::clicked, dialog, &QDialog::reject);
  }
  setIconSize(QSize(16, 16));
  // Relative to the dialog's top-left corner, as the dialog is the parent.
  setGeometry(geometry);
}
