// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/FileName.h"

#include <QByteArray>
#include <QFile>

std::string CoreFileName(const QString& Name) {
#ifdef Q_OS_WIN
  // toStdString gives UTF-8: "é" becomes the bytes C3 A9.
  return Name.toStdString();
#else
  return QFile::encodeName(Name).toStdString();
#endif
}

// Each branch must undo the same branch of CoreFileName, or names would change on the way back.
QString QtFileName(const std::string& Name) {
#ifdef Q_OS_WIN
  return QString::fromStdString(Name);
#else
  return QFile::decodeName(QByteArray::fromStdString(Name));
#endif
}
