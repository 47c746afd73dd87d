// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/sjis.h"

namespace {

struct SjisCase {
  const char* name;
  std::string utf8;
  std::string sjis;
};

// Texts that convert both ways without loss.
class SjisRoundTrip : public ::testing::TestWithParam<SjisCase> {};

TEST_P(SjisRoundTrip, ConvertsBothWays) {
  const SjisCase& c = GetParam();
  EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis);
  EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SjisRoundTrip,
    ::testing::Values(SjisCase{"Empty", "", ""}, SjisCase{"Ascii", "abc 123 \\~", "abc 123 \\~"},
                      SjisCase{"Kanji", "日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
                      // 0x5C as the second byte of a double-byte character
                      SjisCase{"TrailBackslash", "表示", "\x95\x5C\x8E\xA6"},
                      SjisCase{"HalfWidthKana", "ｺﾏｱﾆﾒ", "\xBA\xCF\xB1\xC6\xD2"},
                      SjisCase{"Mixed", "起動4ｺﾏ.bmp", "\x8B\x4E\x93\xAE" "4\xBA\xCF.bmp"},
                      SjisCase{"Nec13thRow", "①", "\x87\x40"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SjisTest, UnmappableCharacterBecomesOneQuestionMark) {
  EXPECT_EQ(Utf8ToSjis("a\xF0\x9F\x98\x80" "b"), "a?b");            // emoji, 4 bytes
  EXPECT_EQ(Utf8ToSjis("\xED\x95\x9C\xEA\xB8\x80"), "??");            // Hangul, 2 characters
  EXPECT_EQ(Utf8ToSjis("日\xF0\x9F\x98\x80本"), "\x93\xFA?\x96\x7B");  // conversion goes on after it
}

// A name that is not UTF-8 (a stray byte, a sequence broken off) shows one "?" for
// each broken piece, and everything after it as it was.
struct MalformedCase {
  const char* name;
  std::string utf8;
  std::string sjis;
};

class SjisMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(SjisMalformed, BrokenPieceBecomesOneQuestionMark) { EXPECT_EQ(Utf8ToSjis(GetParam().utf8), GetParam().sjis); }

INSTANTIATE_TEST_SUITE_P(
    Texts, SjisMalformed,
    ::testing::Values(MalformedCase{"StrayByte", "a\xFF" "b", "a?b"},
                      MalformedCase{"CutAtTheEnd", "a\xE6\x97", "a?"},
                      // a three-byte lead followed by plain letters: the letters are kept
                      MalformedCase{"LeadBeforeAscii", "\xE6" "ab.bmp", "?ab.bmp"},
                      MalformedCase{"HalfCharacterBeforeKanji", "\xE6\x97" "\xE6\x97\xA5.bmp", "?\x93\xFA.bmp"},
                      MalformedCase{"ContinuationAlone", "x\x80\x80y", "x??y"},
                      MalformedCase{"ShiftJisFileName", "\x95\x5C\x8E\xA6.bmp", "?\\??.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SjisTest, InvalidShiftJisBecomesQuestionMark) {
  EXPECT_EQ(SjisToUtf8("ab\x93"), "ab?");                  // lone lead byte left by a cut
  EXPECT_EQ(SjisToUtf8("\x93" " x"), "? x");              // lead byte without a valid second byte
  EXPECT_EQ(SjisToUtf8("\x93\xFA\x93"), "日?");
}

TEST(SjisTest, EachThreadConvertsOnItsOwn) {
  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&ok, t] {
      for (int i = 0; i < 2000; ++i)
        if (SjisToUtf8(Utf8ToSjis("起動4ｺﾏｱﾆﾒ作成支援")) != "起動4ｺﾏｱﾆﾒ作成支援") return;
      ok[t] = 1;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(4, 1));
}

TEST(SjisTest, LeadBytesAreThoseOfCodePage932) {
  for (int b = 0; b < 256; ++b) {
    bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsSjisLeadByte(static_cast<unsigned char>(b)), expected) << "byte " << b;
  }
}

}  // namespace
