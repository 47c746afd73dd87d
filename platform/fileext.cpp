// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileext.h"

#include <cstddef>

#include "platform/sjis.h"

namespace {

bool IsSeparatorOrDot(unsigned char c) { return c == '.' || c == '/' || c == '\\' || c == ':'; }

// The extension from the last dot after the last separator. In UTF-8 every byte of a
// multi-byte character is 0x80 or above, so a plain byte scan never mistakes one for
// a separator or a dot.
std::string ExtensionFrom(std::string_view name, bool sjis) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (sjis && IsSjisLeadByte(c)) {
      ++i;  // the second byte of a double-byte character is never a separator
      continue;
    }
    if (IsSeparatorOrDot(c)) last = i;
  }
  if (last == std::string_view::npos || name[last] != '.') return {};
  return std::string(name.substr(last));
}

}  // namespace

std::string ExtractFileExt(std::string_view name) { return ExtensionFrom(name, !IsValidUtf8(name)); }

std::string ExtractFileExtSjis(std::string_view sjisName) { return ExtensionFrom(sjisName, true); }

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string ExtractFileName(std::string_view path) { return Utf8FromPath(PathFromUtf8(path).filename()); }

namespace {

std::string FromU8(const std::u8string& text) { return std::string(text.begin(), text.end()); }

}  // namespace

// Spelled through char8_t: a plain char string would be taken in the locale's code
// page on Windows.
std::filesystem::path PathFromUtf8(std::string_view Utf8) {
  return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& Path) { return FromU8(Path.u8string()); }

std::string Utf8GenericPath(const std::filesystem::path& Path) { return FromU8(Path.generic_u8string()); }
