// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform's standard integer conversion of typed text.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised by StrToInt. what() is the UTF-8 message "'<text>' は整数ではありません".
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Leading blanks, an optional sign and decimal digits in the signed 32-bit range.
// Anything else (an empty text, trailing characters, overflow) throws EConvertError.
int32_t StrToInt(std::string_view text);
