// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the safe save asks of the system beyond TSafeSave's own steps.
#include <string>

// Makes a folder's new names reach the disk: 0, or the system's error number.
int FlushFolder(const std::string& Folder);
