// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The core holds file names as UTF-8; Windows takes them as UTF-16. These convert
// between the two and turn the system's error codes into the error numbers that
// the core reports (as the C runtime maps them).
#include <string>
#include <string_view>

// UTF-8 to UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view Utf8);
std::string WideToUtf8(std::wstring_view Wide);

// The errno value of a GetLastError code; EIO for one without a counterpart.
int ErrnoFromWin32(unsigned long Error);
