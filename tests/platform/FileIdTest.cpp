// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fileid.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace {

class SameFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testbmp::WriteFile(dir / "a.bmp", {1, 2, 3}));
    ASSERT_TRUE(testbmp::WriteFile(dir / "copy.bmp", {1, 2, 3}));
    std::filesystem::create_directory(dir / "sub");
  }
  TempDir dir;
};

TEST_F(SameFileTest, OneFileByAnyName) {
  EXPECT_TRUE(SameFile(dir / "a.bmp", dir / "a.bmp"));
  EXPECT_TRUE(SameFile(dir / "a.bmp", dir / "sub/../a.bmp"));
  std::filesystem::create_hard_link(dir / "a.bmp", dir / "hard.bmp");
  EXPECT_TRUE(SameFile(dir / "a.bmp", dir / "hard.bmp"));
}

// Two files with the same bytes, or a name that does not exist, are never the same
// file (where the system has no inode numbers, every file must not look alike).
TEST_F(SameFileTest, OtherFilesAreNot) {
  EXPECT_FALSE(SameFile(dir / "a.bmp", dir / "copy.bmp"));
  EXPECT_FALSE(SameFile(dir / "a.bmp", dir / "none.bmp"));
  EXPECT_FALSE(SameFile(dir / "none.bmp", dir / "none.bmp"));
  EXPECT_FALSE(SameFile(dir / "a.bmp", dir / "sub"));
}

#ifdef _WIN32
// Windows takes either separator and names in any letter case.
TEST_F(SameFileTest, WindowsSpellings) {
  std::string backslashed = dir / "a.bmp";
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  EXPECT_TRUE(SameFile(dir / "a.bmp", backslashed));
  EXPECT_TRUE(SameFile(dir / "a.bmp", dir / "A.BMP"));
}
#endif

}  // namespace
