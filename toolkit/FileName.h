// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names between Qt and the core. The core holds a file name as the bytes its
// file functions take: on Windows UTF-8, which it turns into UTF-16 for the wide
// API (the ANSI code page could not hold every name); elsewhere the name's bytes
// in the file system, as QFile::encodeName gives them.
#include <QString>
#include <string>

std::string CoreFileName(const QString& Name);
QString QtFileName(const std::string& Name);
