// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shift-JIS conversions through the Windows code pages (932 and UTF-8).
#include <windows.h>

#include <string>

#include "platform/sjis.h"
#include "platform/sjis_scan.h"
#include "platform/wide_win.h"

namespace {

constexpr UINT kShiftJis = 932;

// Converts Text from code page From to UTF-16; false when it holds a sequence that
// From does not define.
bool ToWide(UINT From, std::string_view Text, std::wstring& Wide) {
  Wide.clear();
  if (Text.empty()) return true;
  const int size = static_cast<int>(Text.size());
  const int n = MultiByteToWideChar(From, MB_ERR_INVALID_CHARS, Text.data(), size, nullptr, 0);
  if (n <= 0) return false;
  Wide.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(From, MB_ERR_INVALID_CHARS, Text.data(), size, Wide.data(), n) == n;
}

// Converts UTF-16 to code page 932; false when a character has no Shift-JIS form
// (no look-alike is taken in its place).
bool ToSjis(std::wstring_view Wide, std::string& Sjis) {
  Sjis.clear();
  if (Wide.empty()) return true;
  const int size = static_cast<int>(Wide.size());
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, Wide.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  Sjis.resize(static_cast<size_t>(n));
  return WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, Wide.data(), size, Sjis.data(), n, nullptr,
                             &usedDefault) == n &&
         !usedDefault;
}

// Converts Text whole with Whole; when that fails, piece by piece as Length cuts
// them, every piece that Whole cannot take becoming one "?".
template <typename TWhole, typename TLength>
std::string Convert(std::string_view Text, TWhole Whole, TLength Length) {
  std::string out;
  if (Whole(Text, out)) return out;
  out.clear();
  std::string piece;
  while (!Text.empty()) {
    const size_t n = Length(Text);
    out += Whole(Text.substr(0, n), piece) ? piece : std::string("?");
    Text.remove_prefix(n);
  }
  return out;
}

bool Utf8ToSjisWhole(std::string_view Utf8, std::string& Sjis) {
  std::wstring wide;
  return ToWide(CP_UTF8, Utf8, wide) && ToSjis(wide, Sjis);
}

bool SjisToUtf8Whole(std::string_view Sjis, std::string& Utf8) {
  std::wstring wide;
  if (!ToWide(kShiftJis, Sjis, wide)) return false;
  Utf8 = WideToUtf8(wide);
  return true;
}

// A well-formed character, or the broken piece that one "?" replaces.
size_t Utf8Piece(std::string_view Text) {
  const size_t n = Utf8CharacterLength(Text);
  return n != 0 ? n : Utf8ReplacedLength(Text);
}

}  // namespace

std::string Utf8ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert(utf8, Utf8ToSjisWhole, Utf8Piece);
}

std::string SjisToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  return Convert(sjis, SjisToUtf8Whole, SjisCharacterLength);
}
