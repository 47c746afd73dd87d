// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard OK and Cancel buttons of a dialog: caption "OK" with a green check,
// or "ｷｬﾝｾﾙ" with a red cross. OK is the default button (Enter) and accepts the
// dialog; Cancel rejects it (the dialog answers Esc with the same result).
#include <QDialog>
#include <QPushButton>

class TModalButton : public QPushButton {
  Q_OBJECT
 public:
  enum class Kind { Ok, Cancel };
  TModalButton(QDialog* dialog, Kind kind, const QRect& geometry);

  Kind ButtonKind() const { return kind_; }

 private:
  Kind kind_;
};
