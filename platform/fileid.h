// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether two names reach one file: the same file on the same volume, whatever links
// or spellings lead there.
#include <string>

// True when both paths exist and name the same file (links followed).
bool SameFile(const std::string& A, const std::string& B);
