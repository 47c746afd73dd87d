// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An edit box whose text the item list reads and writes (UTF-8).
#include <QLineEdit>

#include "itemlist/uListObj.h"

class TEdit : public QLineEdit, public TEditText {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  std::string GetText() const override;
  void SetText(const std::string& Text) override;
};
