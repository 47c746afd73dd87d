// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which file a path names: existing files and names not there yet, however spelt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/fileid.h"
#include "tests/common/TempDir.h"

namespace {

struct SameFileCase {
  const char* Label;
  std::string A, B;
  bool Same;
};

class FileIdentityTest : public ::testing::TestWithParam<SameFileCase> {
 protected:
  // a.bmp and b.bmp exist, with a hard link, a symbolic link and a folder beside them;
  // new.bmp does not exist, and two links point to it, one from the folder.
  void SetUp() override {
    std::ofstream("a.bmp") << "a";
    std::ofstream("b.bmp") << "a";  // the same bytes, another file
    std::filesystem::create_directory("sub");
    std::filesystem::create_hard_link("a.bmp", "hard.bmp");
#ifndef _WIN32  // symbolic links need a right that Windows users do not have by default
    std::filesystem::create_symlink("a.bmp", "link.bmp");
    std::filesystem::create_symlink("new.bmp", "dangling.bmp");
    std::filesystem::create_symlink("../new.bmp", "sub/dangling.bmp");
#endif
  }

  TempDir Dir;
  TWorkingFolder InDir{Dir.path()};
};

TEST_P(FileIdentityTest, TellsWhetherTwoPathsNameOneFile) {
  const std::optional<TFileIdentity> a = FileIdentity(GetParam().A);
  const std::optional<TFileIdentity> b = FileIdentity(GetParam().B);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(*a == *b, GetParam().Same);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileIdentityTest,
    ::testing::Values(SameFileCase{"ItselfWithItsFolder", "a.bmp", "./sub/../a.bmp", true},
                      SameFileCase{"HardLink", "a.bmp", "hard.bmp", true},
                      SameFileCase{"AnotherFileWithTheSameBytes", "a.bmp", "b.bmp", false},
                      SameFileCase{"NewNameWithItsFolder", "new.bmp", "sub/../new.bmp", true},
                      SameFileCase{"AnotherNewName", "new.bmp", "new2.bmp", false},
                      SameFileCase{"NewNameInAnotherFolder", "new.bmp", "sub/new.bmp", false},
                      SameFileCase{"NewNameAndAnExistingFile", "new.bmp", "a.bmp", false}),
    [](const auto& info) { return std::string(info.param.Label); });

#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(
    Links, FileIdentityTest,
    ::testing::Values(SameFileCase{"SymbolicLink", "link.bmp", "a.bmp", true},
                      SameFileCase{"LinkToANewName", "dangling.bmp", "new.bmp", true},
                      // a relative link is read from the link's own folder
                      SameFileCase{"LinkFromAFolder", "sub/dangling.bmp", "new.bmp", true}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(FileIdentity, NoneWhereNothingCanBeTold) {
  TempDir dir;
  TWorkingFolder inDir(dir.path());
  std::filesystem::create_symlink("loop2", "loop1");
  std::filesystem::create_symlink("loop1", "loop2");
  EXPECT_FALSE(FileIdentity("missing/x.bmp").has_value());
  EXPECT_FALSE(FileIdentity("loop1").has_value());
}
#else
// Windows takes either separator and names in any letter case, new names too.
INSTANTIATE_TEST_SUITE_P(
    WindowsSpellings, FileIdentityTest,
    ::testing::Values(SameFileCase{"Backslashes", "a.bmp", "sub\\..\\a.bmp", true},
                      SameFileCase{"LetterCase", "a.bmp", "A.BMP", true},
                      SameFileCase{"NewNameInAnyCase", "new.bmp", "sub\\..\\NEW.bmp", true}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(FileIdentity, NoneWhereNothingCanBeTold) {
  TempDir dir;
  TWorkingFolder inDir(dir.path());
  EXPECT_FALSE(FileIdentity("missing/x.bmp").has_value());
}
#endif

// One look at a regular file tells which it is and whether it has changed since.
TEST(FileState, TellsTheFileAndWhetherItChanged) {
  TempDir dir;
  TWorkingFolder inDir(dir.path());
  std::ofstream("a.bmp") << "a";
  std::ofstream("b.bmp") << "a";  // the same bytes, another file
  std::filesystem::create_directory("sub");
  std::filesystem::create_hard_link("a.bmp", "hard.bmp");
  const std::optional<TFileState> a = FileState("a.bmp");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->Size, 1u);
  EXPECT_EQ(FileState("./sub/../a.bmp"), a);
  EXPECT_EQ(FileState("hard.bmp"), a);
  EXPECT_NE(FileState("b.bmp"), a);
  std::ofstream("a.bmp", std::ios::app) << "bc";
  const std::optional<TFileState> grown = FileState("a.bmp");
  ASSERT_TRUE(grown.has_value());
  EXPECT_EQ(grown->Size, 3u);
  EXPECT_NE(grown, a);
}

TEST(FileState, NoneWithoutARegularFile) {
  TempDir dir;
  TWorkingFolder inDir(dir.path());
  std::filesystem::create_directory("sub");
  EXPECT_FALSE(FileState("missing.bmp").has_value());
  EXPECT_FALSE(FileState("missing/x.bmp").has_value());
  EXPECT_FALSE(FileState("sub").has_value());
}

}  // namespace
