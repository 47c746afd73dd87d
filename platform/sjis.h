// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift-JIS (code page 932) text. Texts that are measured or cut in bytes (the list
// rows) are held as Shift-JIS; everything else, file names included, is UTF-8.
#include <string>
#include <string_view>

// UTF-8 to Shift-JIS. A character that code page 932 cannot hold becomes "?",
// one byte per character, as the platform's ANSI conversion does.
std::string Utf8ToSjis(std::string_view utf8);

// Shift-JIS to UTF-8. A byte sequence that is not Shift-JIS (a lone lead byte left
// by a cut, for instance) becomes "?".
std::string SjisToUtf8(std::string_view sjis);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

// True when b is the first byte of a double-byte Shift-JIS character.
bool IsSjisLeadByte(unsigned char b);
