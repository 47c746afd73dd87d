// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The extension of a file name: the text from the last "." that stands after the
// last folder separator ("/", "\" or ":"), the dot included; empty when there is none.
#include <filesystem>
#include <string>
#include <string_view>

// name is a platform path (UTF-8). A byte inside a multi-byte character is never
// taken for a separator or a dot. A name that is not valid UTF-8 is scanned as
// Shift-JIS, so the second byte of a double-byte character is skipped.
std::string ExtractFileExt(std::string_view name);

// The same scan over a name held as Shift-JIS bytes.
std::string ExtractFileExtSjis(std::string_view sjisName);

// The name of a file without its folder: what follows the last folder separator of
// a path ("/", and on Windows also "\\" and a drive's ":").
std::string ExtractFileName(std::string_view path);

// Paths of the system from the core's UTF-8 names and back: "/" and "\\" both part
// folders on Windows, and drive letters are understood there. Utf8GenericPath
// writes "/" between folders on every system (a list file that moves between them).
std::filesystem::path PathFromUtf8(std::string_view Utf8);
std::string Utf8FromPath(const std::filesystem::path& Path);
std::string Utf8GenericPath(const std::filesystem::path& Path);

// Case-insensitive for the ASCII letters a..z only.
bool SameTextAscii(std::string_view a, std::string_view b);
