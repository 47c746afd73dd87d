// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the Shift-JIS converters walk a text that they cannot take whole: where a
// character ends and how many bytes one "?" stands for. Shared by the system's
// converters (iconv, or the Windows code pages), so that both replace the same
// pieces.
#include <cstddef>
#include <string_view>

bool IsAscii(std::string_view s);

// Length of the well-formed UTF-8 character at the start of s (strict, as
// IsValidUtf8); 0 when it is broken or s is empty.
size_t Utf8CharacterLength(std::string_view s);

// The bytes at the start of s that one "?" replaces when they cannot be converted:
// a whole character, or of a broken one its lead byte and the continuation bytes
// that follow it (a stray byte on its own). At least 1 for a text that is not empty.
size_t Utf8ReplacedLength(std::string_view s);

// The bytes of the Shift-JIS character at the start of s: 2 for a lead byte with a
// valid second byte, otherwise 1 (what one "?" replaces when it cannot be converted).
size_t SjisCharacterLength(std::string_view s);
