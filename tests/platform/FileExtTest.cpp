// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/fileext.h"

namespace {

struct ExtCase {
  const char* name;
  std::string path;
  std::string ext;
};

class ExtractFileExtTest : public ::testing::TestWithParam<ExtCase> {};

TEST_P(ExtractFileExtTest, FindsTheLastDotAfterTheLastSeparator) { EXPECT_EQ(ExtractFileExt(GetParam().path), GetParam().ext); }

INSTANTIATE_TEST_SUITE_P(
    Names, ExtractFileExtTest,
    ::testing::Values(ExtCase{"Plain", "a.bmp", ".bmp"}, ExtCase{"Capitals", "/x/A.BMP", ".BMP"},
                      ExtCase{"TwoDots", "a.bmp.txt", ".txt"}, ExtCase{"NoDot", "/tmp/picture", ""},
                      ExtCase{"DotInFolderOnly", "/tmp/dir.bmp/picture", ""},
                      ExtCase{"BackslashSeparates", "dir.bmp\\picture", ""},
                      ExtCase{"ColonSeparates", "c.bmp:picture", ""}, ExtCase{"DriveLetter", "C:a.bmp", ".bmp"},
                      ExtCase{"DotFile", "/tmp/.bmp", ".bmp"}, ExtCase{"TrailingDot", "a.", "."},
                      ExtCase{"Empty", "", ""}, ExtCase{"Japanese", "/tmp/起動画面.bmp", ".bmp"},
                      // "あ" is E3 81 82: read as Shift-JIS, 0x82 would swallow the dot
                      ExtCase{"Utf8LastByteLooksLikeLeadByte", "あ.bmp", ".bmp"},
                      // not UTF-8, so scanned as Shift-JIS: 0x5C after a lead byte is not a separator
                      ExtCase{"ShiftJisName", "a.\x95\x5C", ".\x95\x5C"},
                      ExtCase{"ShiftJisFolder", "\x95\x5C.bmp", ".bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractFileExtSjisTest, SecondByteOfADoubleByteCharacterIsNoSeparator) {
  EXPECT_EQ(ExtractFileExtSjis("a.\x95\x5C"), ".\x95\x5C");
  EXPECT_EQ(ExtractFileExtSjis("dir.bmp\\\x95\x5C"), "");
  EXPECT_EQ(ExtractFileExtSjis("\x95\x5C\x8E\xA6.BMP"), ".BMP");
}

TEST(ExtractFileNameTest, DropsTheFolder) {
  EXPECT_EQ(ExtractFileName("/home/a/sea.bmp"), "sea.bmp");
  EXPECT_EQ(ExtractFileName("sub dir/b.bmp"), "b.bmp");
  EXPECT_EQ(ExtractFileName("b.bmp"), "b.bmp");
#ifdef _WIN32
  // "\\" parts folders too, and a drive letter its current folder.
  EXPECT_EQ(ExtractFileName("C:\\pics\\sea.bmp"), "sea.bmp");
  EXPECT_EQ(ExtractFileName("C:sea.bmp"), "sea.bmp");
  EXPECT_EQ(ExtractFileName("pics/sub\\sea.bmp"), "sea.bmp");
#else
  EXPECT_EQ(ExtractFileName("a:b\\c.bmp"), "a:b\\c.bmp");  // only "/" parts folders on this platform
#endif
  EXPECT_EQ(ExtractFileName("folder/"), "");
}

TEST(SameTextAsciiTest, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameTextAscii(".BMP", ".bmp"));
  EXPECT_TRUE(SameTextAscii(".BmP", ".bMp"));
  EXPECT_TRUE(SameTextAscii("", ""));
  EXPECT_FALSE(SameTextAscii(".bmp", ".bmpx"));
  EXPECT_FALSE(SameTextAscii(".bmp", ".bnp"));
  EXPECT_FALSE(SameTextAscii("\xC0", "\xE0"));  // Latin-1 letters are not folded
  EXPECT_FALSE(SameTextAscii("@", "`"));         // neighbours of the letter ranges
  EXPECT_FALSE(SameTextAscii("[", "{"));
}

}  // namespace
