// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Edit.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // Files dropped on the window are for the window, not for the box.
  setAcceptDrops(false);
}

std::string TEdit::GetText() const { return text().toStdString(); }

void TEdit::SetText(const std::string& Text) { setText(QString::fromStdString(Text)); }
