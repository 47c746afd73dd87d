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
    std::ofstream("b.bmp") << "b";
    std::filesystem::create_directory("sub");
    std::filesystem::create_hard_link("a.bmp", "hard.bmp");
    std::filesystem::create_symlink("a.bmp", "link.bmp");
    std::filesystem::create_symlink("new.bmp", "dangling.bmp");
    std::filesystem::create_symlink("../new.bmp", "sub/dangling.bmp");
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
                      SameFileCase{"SymbolicLink", "link.bmp", "a.bmp", true},
                      SameFileCase{"AnotherFile", "a.bmp", "b.bmp", false},
                      SameFileCase{"NewNameWithItsFolder", "new.bmp", "sub/../new.bmp", true},
                      SameFileCase{"AnotherNewName", "new.bmp", "new2.bmp", false},
                      SameFileCase{"NewNameInAnotherFolder", "new.bmp", "sub/new.bmp", false},
                      SameFileCase{"LinkToANewName", "dangling.bmp", "new.bmp", true},
                      // a relative link is read from the link's own folder
                      SameFileCase{"LinkFromAFolder", "sub/dangling.bmp", "new.bmp", true},
                      SameFileCase{"NewNameAndAnExistingFile", "new.bmp", "a.bmp", false}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(FileIdentity, NoneWhereNothingCanBeTold) {
  TempDir dir;
  TWorkingFolder inDir(dir.path());
  std::filesystem::create_symlink("loop2", "loop1");
  std::filesystem::create_symlink("loop1", "loop2");
  EXPECT_FALSE(FileIdentity("missing/x.bmp").has_value());
  EXPECT_FALSE(FileIdentity("loop1").has_value());
}

}  // namespace
