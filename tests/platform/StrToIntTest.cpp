// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/strtoint.h"

namespace {

// Checks which texts StrToInt takes and which it refuses, with one parameterized suite for each.
// The first compares the returned value; the second expects an EConvertError and compares its
// whole message. Leading spaces, tabs and zeros and a single sign are accepted, but nothing may
// follow the digits, not even a space.
struct GoodCase {
  std::string text;
  int32_t value;
};

class StrToIntGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(StrToIntGood, Converts) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

// The long row of zeros ends in 1, so a limit on the number of digits would wrongly refuse it.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntGood,
                         ::testing::Values(GoodCase{"0", 0}, GoodCase{"42", 42}, GoodCase{"+7", 7},
                                           GoodCase{"-5", -5}, GoodCase{"007", 7}, GoodCase{"  12", 12},
                                           GoodCase{"\t -3", -3}, GoodCase{"2147483647", INT32_MAX},
                                           GoodCase{"-2147483648", INT32_MIN},
                                           GoodCase{"00000000000000000000001", 1}));

class StrToIntBad : public ::testing::TestWithParam<std::string> {};

TEST_P(StrToIntBad, ThrowsWithTheTextInTheMessage) {
  const std::string& text = GetParam();
  try {
    StrToInt(text);
    // Without this, a text that converts would pass, as the only check is in the handler.
    FAIL() << "no exception for '" << text << "'";
  } catch (const EConvertError& e) {
    // The text is quoted untrimmed: "12 " must give '12 ' with its space.
    EXPECT_EQ(std::string(e.what()), "'" + text + "' は整数ではありません");
  }
}

// 2147483648 and -2147483649 are one past either end of the range. A leading newline is refused,
// unlike a space or tab.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntBad,
                         ::testing::Values("", " ", "-", "+", "12 ", "1a", "a1", "1.5", "- 1", "+-1", "0x10",
                                           "$10", "2147483648", "-2147483649", "99999999999999999999",
                                           // 2^64 + 1 and -(2^64 - 1): they wrap round 64 bits to 1
                                           "18446744073709551617", "-18446744073709551615",
                                           "１２", "\n1"));

}  // namespace
