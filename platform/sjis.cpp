// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What every system's Shift-JIS converter shares: the character scans and the
// checks of UTF-8 and of lead bytes. The conversions themselves are in
// sjis_iconv.cpp (POSIX) and sjis_win.cpp (Windows).
#include "platform/sjis.h"

#include "platform/sjis_scan.h"

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsSjisTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Length of the UTF-8 sequence that lead byte c opens; 1 for a stray byte, so that a
// byte that is not UTF-8 is replaced on its own.
size_t Utf8LeadLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  return 1;
}

}  // namespace

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

size_t Utf8CharacterLength(std::string_view s) {
  if (s.empty()) return 0;
  auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return 1;
  const size_t n = Utf8LeadLength(c);
  if (n == 1 || n > s.size()) return 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte: no overlong forms, no surrogates
  if (c == 0xE0) lo = 0xA0;
  if (c == 0xED) hi = 0x9F;
  if (c == 0xF0) lo = 0x90;
  if (c == 0xF4) hi = 0x8F;
  auto second = static_cast<unsigned char>(s[1]);
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (!IsContinuation(static_cast<unsigned char>(s[k]))) return 0;
  return n;
}

size_t Utf8ReplacedLength(std::string_view s) {
  if (s.empty()) return 0;
  const size_t n = Utf8LeadLength(static_cast<unsigned char>(s[0]));
  // A truncated or broken sequence: replace only the bytes that belong to it.
  for (size_t i = 1; i < n; ++i)
    if (i >= s.size() || !IsContinuation(static_cast<unsigned char>(s[i]))) return i;
  return n;
}

size_t SjisCharacterLength(std::string_view s) {
  if (s.empty()) return 0;
  if (IsSjisLeadByte(static_cast<unsigned char>(s[0])) && s.size() >= 2 &&
      IsSjisTrailByte(static_cast<unsigned char>(s[1])))
    return 2;
  return 1;
}

bool IsValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const size_t n = Utf8CharacterLength(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
