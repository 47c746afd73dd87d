// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/strtoint.h"

#include <cstddef>

int32_t StrToInt(std::string_view text) {
  auto fail = [&]() -> int32_t { throw EConvertError("'" + std::string(text) + "' は整数ではありません"); };
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return fail();
  // Accumulated as a magnitude in 64 bits; the negative range reaches one further.
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return fail();
    value = value * 10 + (c - '0');
    if (value > limit) return fail();
  }
  return static_cast<int32_t>(negative ? -value : value);
}
