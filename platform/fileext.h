// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The extension of a file name: the text from the last "." that stands after the
// last folder separator ("/", "\" or ":"), the dot included; empty when there is none.
#include <string>
#include <string_view>

// name is a platform path (UTF-8). A byte inside a multi-byte character is never
// taken for a separator or a dot. A name that is not valid UTF-8 is scanned as
// Shift-JIS, so the second byte of a double-byte character is skipped.
std::string ExtractFileExt(std::string_view name);

// The same scan over a name held as Shift-JIS bytes.
std::string ExtractFileExtSjis(std::string_view sjisName);

// The name of a file without its folder: what follows the last "/" of a path.
std::string ExtractFileName(std::string_view path);

// Case-insensitive for the ASCII letters a..z only.
bool SameTextAscii(std::string_view a, std::string_view b);
