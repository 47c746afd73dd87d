// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// List files: the "anim-colors" line, writing a list and reading it back, picture
// paths relative to the list's folder, and opening and saving lists through the
// item list, where a bad file changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "itemlist/ListBuilder.h"
#include "itemlist/ListFile.h"
#include "platform/strtoint.h"
#include "tests/common/ListFixture.h"

using namespace listtest;

namespace {

std::string ReadText(const std::string& Path) {
  const std::vector<uint8_t> bytes = testbmp::ReadFile(Path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& Path, const std::string& Text) {
  ASSERT_TRUE(testbmp::WriteFile(Path, std::vector<uint8_t>(Text.begin(), Text.end()))) << Path;
}

// ---------------------------------------------------------------- anim-colors

struct AnimColorsCase {
  const char* Text;
  bool Good;
  int32_t Count;       // when Good
  int ErrorLine;       // when not
  const char* Error;   // when not
};

class AnimColorsLine : public ::testing::TestWithParam<AnimColorsCase> {};

TEST_P(AnimColorsLine, ParsesOrNamesTheLine) {
  const AnimColorsCase& c = GetParam();
  TListFile file;
  EXPECT_EQ(file.Parse(c.Text), c.Good);
  if (c.Good) {
    ASSERT_TRUE(file.AnimColors.has_value());
    EXPECT_EQ(*file.AnimColors, c.Count);
    EXPECT_EQ(file.Rows.size(), 1u);  // the line is no row
  } else {
    EXPECT_EQ(file.ErrorLine, c.ErrorLine);
    EXPECT_EQ(file.Error, c.Error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ListFile, AnimColorsLine,
    ::testing::Values(
        AnimColorsCase{"anim-colors 16\nfree\n", true, 16, 0, ""},
        AnimColorsCase{"free\n  anim-colors -3\n", true, -3, 0, ""},
        AnimColorsCase{"gap\nanim-colors\n", false, 0, 2, "anim-colors の後には数を1つだけ書きます"},
        AnimColorsCase{"anim-colors 1 2\n", false, 0, 1, "anim-colors の後には数を1つだけ書きます"},
        AnimColorsCase{"anim-colors 16x\n", false, 0, 1, "'16x' は整数ではありません"},
        AnimColorsCase{"anim-colors 1\ngap\nanim-colors 1\n", false, 0, 3, "anim-colors は1回しか書けません"}));

TEST(ListFile, ALineWithoutAnimColorsLeavesNone) {
  TListFile file;
  ASSERT_TRUE(file.Parse("anim-colors 4\n"));
  ASSERT_TRUE(file.Parse("gap\n"));  // a second parse starts afresh
  EXPECT_FALSE(file.AnimColors.has_value());
}

struct ColorsCase {
  const char* Text;
  int32_t Colors;     // when good
  bool Dither;        // when good
  const char* Error;  // nullptr: good
};

class ColorsWord : public ::testing::TestWithParam<ColorsCase> {};

TEST_P(ColorsWord, ReadsTheLimitOrNamesTheProblem) {
  const ColorsCase& c = GetParam();
  TListFile file;
  const bool good = file.Parse(c.Text);
  if (!c.Error) {
    ASSERT_TRUE(good) << file.Error;
    ASSERT_EQ(file.Rows.size(), 1u);
    EXPECT_EQ(file.Rows[0].Picture.ColorLimit, c.Colors);
    EXPECT_EQ(file.Rows[0].Picture.Dither, c.Dither);
  } else {
    EXPECT_FALSE(good);
    EXPECT_EQ(file.ErrorLine, 1);
    EXPECT_EQ(file.Error, c.Error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ListFile, ColorsWord,
    ::testing::Values(ColorsCase{"picture a.png", kNoColorLimit, false, nullptr},
                      ColorsCase{"picture a.png colors=1", 1, false, nullptr},
                      ColorsCase{"picture a.png dither mask=3 colors=256", 256, true, nullptr},
                      ColorsCase{"picture a.png colors=0", 0, false, "colors= は 1 から 256 までです: 0"},
                      ColorsCase{"picture a.png colors=257", 0, false, "colors= は 1 から 256 までです: 257"},
                      ColorsCase{"picture a.png colors=", 0, false, "'' は整数ではありません"},
                      ColorsCase{"picture a.png colors=4 colors=4", 0, false, "colors= が2回あります"},
                      ColorsCase{"picture a.png dither", 0, false, "dither は colors= と一緒に書きます"},
                      ColorsCase{"picture a.png colors=4 dither dither", 0, false, "dither が2回あります"}));

// ---------------------------------------------------------------- writing

TListRow Picture(const std::string& Path, int32_t Transparent, int32_t Mask, bool Anim, int32_t Colors = 0,
                 bool Dither = false) {
  TListRow row;
  row.Kind = TListRow::TKind::Picture;
  row.Path = Path;
  row.Picture = {Transparent, Mask, Anim, Colors, Dither};
  return row;
}

TListRow Gap(int32_t Count, bool Anim) {
  TListRow row;
  row.Kind = TListRow::TKind::Gap;
  row.Gap = {Count, Anim};
  return row;
}

TListRow Free() {
  TListRow row;
  row.Kind = TListRow::TKind::Free;
  return row;
}

TEST(ListFile, WritesDefaultsByOmittingThem) {
  TListFile file;
  file.AnimColors = 8;
  file.Rows = {Picture("a.bmp", kNoTransparent, kMaskAll, false), Gap(1, false), Free(),
               Picture("sub dir/b.bmp", 0, 9, true), Gap(-4, true), Picture("c.png", kNoTransparent, kMaskAll, false, 16),
               Picture("d.bmp", 3, kMaskAll, false, 256, true)};
  EXPECT_EQ(file.Format(),
            "# Mirelu list: one line per row, top row first\n"
            "anim-colors 8\n"
            "picture a.bmp\n"
            "gap 1\n"
            "free\n"
            "picture \"sub dir/b.bmp\" transparent=0 mask=9 anim\n"
            "gap -4 anim\n"
            "picture c.png colors=16\n"
            "picture d.bmp transparent=3 colors=256 dither\n");
}

// Every setting that a row can hold reads back as written.
TEST(ListFile, WhatIsWrittenReadsBack) {
  TListFile written;
  written.AnimColors = -7;
  written.Rows = {Gap(0, true),
                  Picture("/abs/x.bmp", 300, 0, false),
                  Picture("tab\there.bmp", -1, 15, true),
                  Picture("a\"b.bmp", 255, 6, false),
                  // no space, but a quote first: read bare, it would be taken for a quoted name
                  Picture("\"lead.bmp", 2, 15, false),
                  Free(),
                  Picture("\xE7\x94\xBB\xE5\x83\x8F y.bmp", kNoTransparent, 1, true),
                  Picture("full.png", kNoTransparent, 15, false, 1, false),
                  Picture("full.bmp", 7, 3, true, 200, true),
                  Gap(255, false)};
  TListFile read;
  ASSERT_TRUE(read.Parse(written.Format())) << read.ErrorLine << ": " << read.Error;
  EXPECT_EQ(read.AnimColors, written.AnimColors);
  ASSERT_EQ(read.Rows.size(), written.Rows.size());
  for (size_t i = 0; i < read.Rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.Rows[i].Kind, written.Rows[i].Kind);
    EXPECT_EQ(read.Rows[i].Path, written.Rows[i].Path);
    EXPECT_EQ(read.Rows[i].Picture, written.Rows[i].Picture);
    EXPECT_EQ(read.Rows[i].Gap, written.Rows[i].Gap);
  }
}

struct PathCase {
  std::string Path;
  std::string Folder;
  std::string Written;
};

// An absolute path begins with a drive on Windows.
#ifdef _WIN32
const std::string kRoot = "C:";
#else
const std::string kRoot;
#endif

class ListPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ListPath, RelativeOnlyBelowTheFolder) {
  EXPECT_EQ(ListPathFor(GetParam().Path, GetParam().Folder), GetParam().Written);
}

INSTANTIATE_TEST_SUITE_P(
    ListFile, ListPath,
    ::testing::Values(PathCase{kRoot + "/w/list/a.bmp", kRoot + "/w/list", "a.bmp"},
                      PathCase{kRoot + "/w/list/sub/a.bmp", kRoot + "/w/list/", "sub/a.bmp"},
                      PathCase{kRoot + "/w/other/a.bmp", kRoot + "/w/list", kRoot + "/w/other/a.bmp"},
                      // a longer name is no subfolder
                      PathCase{kRoot + "/w/listing/a.bmp", kRoot + "/w/list", kRoot + "/w/listing/a.bmp"},
                      PathCase{kRoot + "/w/list/../x/a.bmp", kRoot + "/w/list", kRoot + "/w/x/a.bmp"},
                      PathCase{kRoot + "/a.bmp", kRoot + "/w/list", kRoot + "/a.bmp"},
                      PathCase{"rel/a.bmp", "rel", "a.bmp"},  // both taken from the current folder
                      PathCase{kRoot + "/w/list/a.bmp", "", kRoot + "/w/list/a.bmp"}));

TEST(ListFile, PathsAreReadFromTheListsFolder) {
  EXPECT_EQ(PathFromList("a.bmp", "/w/list"), "/w/list/a.bmp");
  // Nothing is folded away: "sub" may be a link to another folder.
  EXPECT_EQ(PathFromList("sub/../b.bmp", "/w/list"), "/w/list/sub/../b.bmp");
  EXPECT_EQ(PathFromList(kRoot + "/x/a.bmp", "/w/list"), kRoot + "/x/a.bmp");
  EXPECT_EQ(PathFromList("a.bmp", ""), "a.bmp");
  EXPECT_EQ(PathFromList("a.bmp", "/"), "/a.bmp");
}

#ifdef _WIN32
// Lists written on Windows name folders with "\" and drives; the file keeps "/" so
// that it reads the same elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Windows, ListPath,
    ::testing::Values(PathCase{"C:\\w\\list\\sub\\a.bmp", "C:\\w\\list", "sub/a.bmp"},
                      PathCase{"C:\\w\\list\\a.bmp", "C:/w/list", "a.bmp"},
                      PathCase{"D:\\w\\list\\a.bmp", "C:\\w\\list", "D:/w/list/a.bmp"},  // another drive
                      PathCase{"C:\\w\\other\\a.bmp", "C:\\w\\list", "C:/w/other/a.bmp"}));

TEST(ListFile, WindowsPathsAreReadFromTheListsFolder) {
  EXPECT_EQ(ListFolder("Z:\\lists\\list.txt"), "Z:\\lists");
  EXPECT_EQ(ListFolder("Z:/lists/list.txt"), "Z:/lists");
  EXPECT_EQ(ListFolder("Z:list.txt"), "Z:");  // the current folder of drive Z:
  // joined with the folder's own separator, "/" when it has none
  EXPECT_EQ(PathFromList("sub/a.bmp", "Z:\\lists"), "Z:\\lists\\sub/a.bmp");
  EXPECT_EQ(PathFromList("sub/a.bmp", "Z:/lists"), "Z:/lists/sub/a.bmp");
  EXPECT_EQ(PathFromList("sub/a.bmp", "lists"), "lists/sub/a.bmp");
  EXPECT_EQ(PathFromList("a.bmp", "Z:"), "Z:a.bmp");
  EXPECT_EQ(PathFromList("D:\\a.bmp", "Z:\\lists"), "D:\\a.bmp");
  // A path from the root of a drive stays on the list's drive.
  EXPECT_EQ(PathFromList("\\pics\\a.bmp", "Z:\\lists"), "Z:\\pics\\a.bmp");
}
#endif

TEST(ListFile, TheFolderOfAList) {
  EXPECT_EQ(ListFolder("list.txt"), "");
  EXPECT_EQ(ListFolder("w/list.txt"), "w");
  EXPECT_EQ(ListFolder("/w/list/list.txt"), "/w/list");
  EXPECT_EQ(ListFolder("/list.txt"), "/");
}

// Inside quotes \" is a quote and \\ a backslash; every other backslash stays, so
// that lists written before these escapes read as they did.
struct QuotedCase {
  const char* Label;
  const char* Word;   // the PATH word of a picture line
  const char* Path;   // nullptr: an error
  const char* Error;  // when Path is nullptr
};

class QuotedPath : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedPath, ReadsTheName) {
  const QuotedCase& c = GetParam();
  TListFile file;
  const bool parsed = file.Parse(std::string("gap\npicture ") + c.Word + " mask=3\n");
  ASSERT_EQ(parsed, c.Path != nullptr) << file.Error;
  if (c.Path) {
    ASSERT_EQ(file.Rows.size(), 2u);
    EXPECT_EQ(file.Rows[1].Path, c.Path);
    EXPECT_EQ(file.Rows[1].Picture.ShowMask, 3);
  } else {
    EXPECT_EQ(file.ErrorLine, 2);
    EXPECT_EQ(file.Error, c.Error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ListFile, QuotedPath,
    ::testing::Values(
        QuotedCase{"Blank", R"("a b.bmp")", "a b.bmp", nullptr},
        QuotedCase{"EscapedQuotes", R"("say \"hi\".bmp")", R"(say "hi".bmp)", nullptr},
        QuotedCase{"EscapedBackslash", R"("a\\ b.bmp")", R"(a\ b.bmp)", nullptr},
        QuotedCase{"OtherBackslashesStay", R"("C:\My Pictures\a.bmp")", R"(C:\My Pictures\a.bmp)", nullptr},
        QuotedCase{"BackslashThenEscapedQuote", R"("x\\\".bmp")", R"(x\".bmp)", nullptr},
        QuotedCase{"Tab", "\"a\tb.bmp\"", "a\tb.bmp", nullptr},
        QuotedCase{"BareWordsAreTakenAsTheyAre", R"(a\"b\\.bmp)", R"(a\"b\\.bmp)", nullptr},
        QuotedCase{"EscapedClosingQuote", R"("a b.bmp\")", nullptr, "引用符 \" が閉じていません"},
        QuotedCase{"TextRightAfterTheClosingQuote", R"("a b.bmp"x)", nullptr, "引用符 \" の後に空白がありません"}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- through the item list

class ListFileTest : public ListTest {
 protected:
  // Rows from the top: gap of 3 (animated), free row, b (transparent 2, mask 6,
  // animated), a (still); the typed count 12. b lies in a subfolder. Pictures are
  // named by full paths, as the window's dialogs and drops give them.
  void BuildList() {
    std::filesystem::create_directory("sub dir");
    AddPicture(Absolute("a.bmp"), 20, 0x40);
    AddPicture(Absolute("sub dir/b.bmp"), 30, 0x10);
    SettingsEditor b;
    b.Transparent = 2;
    b.ShowMask = 6;
    b.Anim = true;
    Edit(b);
    Box.SetItemIndex(Box.IndexOfObject(List->RestItem));
    List->MoveUp();
    List->MoveUp();
    List->InsertGap();
    SettingsEditor gap;
    gap.NumColors = 3;
    gap.Anim = true;
    Edit(gap);
    AnimColors.SetText("12");
  }

  std::string Absolute(const std::string& Name) const { return (Folder / Name).string(); }

  // The file a save of the current list writes.
  std::vector<uint8_t> Composite() {
    std::unique_ptr<T256BmpObject> composite = List->ComposeForSave();
    const auto head = composite->PrepareFileHead();
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), composite->Pixels.begin(), composite->Pixels.end());
    return bytes;
  }
};

TEST_F(ListFileTest, SaveNewOpenGivesTheSameRowsAndTheSameFile) {
  BuildList();
  const std::vector<std::string> rows = RowTexts();
  const std::vector<uint8_t> composite = Composite();
  TListFileResult saved = SaveListFile(*List, Absolute("list.txt"));
  EXPECT_TRUE(saved.Done);
  EXPECT_EQ(saved.Status, Absolute("list.txt") + "に保存しました。");

  List->NewList();
  AnimColors.SetText("0");
  TListFileResult opened = OpenListFile(*List, Absolute("list.txt"));
  EXPECT_TRUE(opened.Done);
  EXPECT_EQ(opened.Status, Absolute("list.txt") + "を開きました。");
  EXPECT_FALSE(opened.PreviewError);
  EXPECT_EQ(AnimColors.GetText(), "12");
  EXPECT_EQ(Total.GetText(), "52");
  EXPECT_EQ(RowTexts(), rows);
  EXPECT_EQ(Box.ItemIndex(), 0);
  EXPECT_EQ(Composite(), composite);
}

TEST_F(ListFileTest, PicturesBelowTheListAreWrittenRelative) {
  BuildList();
  TempDir elsewhere;
  const std::string outside = elsewhere / "c.bmp";
  // A list names folders with "/" on every system.
  std::string written = outside;
#ifdef _WIN32
  std::replace(written.begin(), written.end(), '\\', '/');
#endif
  WriteColors(outside, 5);
  ASSERT_EQ(List->AddBmp(outside), "画像を読み込みました。");
  ASSERT_TRUE(SaveListFile(*List, Absolute("list.txt")).Done);
  EXPECT_EQ(ReadText("list.txt"),
            "# Mirelu list: one line per row, top row first\n"
            "anim-colors 12\n"
            "picture " + written + "\n"
            "gap 3 anim\n"
            "free\n"
            "picture \"sub dir/b.bmp\" transparent=2 mask=6 anim\n"
            "picture a.bmp\n");

  // Moved with its pictures, the list still finds them; the outside one stays put.
  std::filesystem::create_directory("moved");
  std::filesystem::rename("list.txt", "moved/list.txt");
  std::filesystem::rename("a.bmp", "moved/a.bmp");
  std::filesystem::rename("sub dir", "moved/sub dir");
  List->NewList();
  TListFileResult opened = OpenListFile(*List, Absolute("moved/list.txt"));
  EXPECT_TRUE(opened.Done) << opened.Status;
  ASSERT_EQ(Box.Count(), 5);
  // joined to the list's folder with that folder's separator
  EXPECT_EQ(dynamic_cast<TBmpItemObject*>(Box.Object(3))->GetFileName(), (Folder / "moved" / "").string() + "sub dir/b.bmp");
  EXPECT_EQ(dynamic_cast<TBmpItemObject*>(Box.Object(0))->GetFileName(), written);
}

TEST_F(ListFileTest, AListWithoutACountSetsItToZero) {
  WriteColors("a.bmp", 3);
  WriteText("list.txt", "picture a.bmp\n");
  AnimColors.SetText("9");
  EXPECT_TRUE(OpenListFile(*List, Absolute("list.txt")).Done);
  EXPECT_EQ(AnimColors.GetText(), "0");
  EXPECT_EQ(Box.Count(), 2);
  EXPECT_EQ(Box.Object(1), List->RestItem);  // no free line: the free row comes last
}

TEST_F(ListFileTest, PicturesWhoseFilesEndEarlyAreOpenedAndNamed) {
  WriteColors("a.bmp", 3);
  for (const char* name : {"cut.bmp", "short.bmp"}) {
    testbmp::Fields cut = testbmp::Cycling({1, 2});
    cut.pixels.resize(100);
    ASSERT_TRUE(testbmp::WriteFile(name, testbmp::Build(cut)));
  }
  WriteText("list.txt", "picture a.bmp\ngap 2\npicture cut.bmp transparent=1\npicture short.bmp\n");
  const std::string list = Absolute("list.txt");
  TListFileResult opened = OpenListFile(*List, list);
  EXPECT_TRUE(opened.Done);
  EXPECT_EQ(opened.Status, list + "を開きました。 " + list + ":3: " + (Folder / "cut.bmp").string() +
                               " は途中で終わっています (ほかに1件)");
  ASSERT_EQ(Box.Count(), 5);
  // The row's own transparent= holds.
  EXPECT_EQ(dynamic_cast<TBmpItemObject*>(Box.Object(2))->Bmp->Transparent, 1);
}

struct BadListCase {
  const char* Name;
  const char* Text;  // nullptr: no such file
  const char* Status;  // after "<list>"; "{dir}/" stands for the test's folder and its separator
};

class BadListFile : public ListFileTest, public ::testing::WithParamInterface<BadListCase> {};

TEST_P(BadListFile, ChangesNothing) {
  const BadListCase& c = GetParam();
  BuildList();
  testbmp::Fields wide = testbmp::Cycling({1});
  wide.biWidth = 321;
  ASSERT_TRUE(testbmp::WriteFile("wide.bmp", testbmp::Build(wide)));
  std::filesystem::create_directory("folder.txt");
  std::string status = c.Status;
  if (size_t at = status.find("{dir}/"); at != std::string::npos) status.replace(at, 6, (Folder / "").string());
  if (c.Text) WriteText("bad.txt", c.Text);
  const std::string list = Absolute(c.Text ? "bad.txt" : c.Name);
  const std::vector<std::string> rows = RowTexts();
  const std::vector<uint8_t> composite = Composite();
  const size_t shown = Image.Shown.size();

  TListFileResult opened = OpenListFile(*List, list);
  EXPECT_FALSE(opened.Done);
  EXPECT_EQ(opened.Status, list + status);
  EXPECT_EQ(RowTexts(), rows);
  EXPECT_EQ(AnimColors.GetText(), "12");
  EXPECT_EQ(Total.GetText(), "52");
  EXPECT_EQ(Image.Shown.size(), shown);
  EXPECT_EQ(Composite(), composite);
}

INSTANTIATE_TEST_SUITE_P(
    ListFile, BadListFile,
    ::testing::Values(
        BadListCase{"syntax", "anim-colors 1\npicture a.bmp\nbogus\n", ":3: 行の種類が分かりません (picture, gap, free のどれか): bogus"},
        BadListCase{"number", "gap x\n", ":1: 'x' は整数ではありません"},
        BadListCase{"missing picture", "picture a.bmp\n\npicture nothere.bmp\n",
                    ":3: {dir}/nothere.bmp: Error!!ファイルを読み込む事ができませんでした"},
        BadListCase{"refused pictures", "picture a.bmp\n# wide\npicture wide.bmp mask=1\npicture nothere.bmp\n",
                    ":3: {dir}/wide.bmp: Error!!画像の幅が320ドットではありません (ほかに1件)"},
        BadListCase{"no such list", nullptr, ": リストファイルを読み込めません"},
        BadListCase{"folder.txt", nullptr, ": リストファイルを読み込めません"}),
    [](const auto& info) {
      std::string name = info.param.Name;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(ListFileTest, ATypedCountThatIsNoNumberWritesNothing) {
  BuildList();
  AnimColors.SetText("abc");
  EXPECT_THROW(SaveListFile(*List, Absolute("list.txt")), EConvertError);
  EXPECT_FALSE(Exists("list.txt"));
}

TEST_F(ListFileTest, ASaveThatCannotCreateTheFileSaysSo) {
  BuildList();
  const std::string target = Absolute("no such folder/list.txt");
  TListFileResult saved = SaveListFile(*List, target);
  EXPECT_FALSE(saved.Done);
  EXPECT_EQ(saved.Status, "Error:" + target + "を作成できませんでした。");
}

#ifndef _WIN32  // Windows names hold neither line breaks, nor bytes that are not UTF-8, nor * ? " < > | :
// Names that a line of UTF-8 text cannot hold: the save says why and writes nothing.
struct UnwritableNameCase {
  const char* Label;
  std::string Name;
  std::string Why;  // after "Error:<name> "
};

class UnwritableName : public ListFileTest, public ::testing::WithParamInterface<UnwritableNameCase> {};

TEST_P(UnwritableName, WritesNothing) {
  const UnwritableNameCase& c = GetParam();
  AddPicture("fine.bmp", 4);
  AddPicture(c.Name, 3);
  TListFileResult saved = SaveListFile(*List, Absolute("list.txt"));
  EXPECT_FALSE(saved.Done);
  EXPECT_EQ(saved.Status, "Error:" + c.Name + " " + c.Why);
  EXPECT_FALSE(Exists("list.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    ListFile, UnwritableName,
    ::testing::Values(UnwritableNameCase{"NotUtf8", "caf\xE9-latin1.bmp",
                                         "は UTF-8 ではないバイトを含む名前なので、リストファイルに書けません"},
                      UnwritableNameCase{"LineBreak", "two\nlines.bmp", "は改行を含む名前なので、リストファイルに書けません"}),
    [](const auto& info) { return std::string(info.param.Label); });

// Every byte a file name may hold, written by the window's save and read back: each
// picture comes back under its own name, with its row.
TEST_F(ListFileTest, NamesOfEveryByteReadBack) {
  std::string everyByte;
  for (int b = 1; b < 0x80; ++b)
    if (b != '/' && b != '\n') everyByte += static_cast<char>(b);
  const std::vector<std::string> names = {
      "blank name.bmp",
      "\"starts with a quote.bmp",
      "say \"hi\" \\ then.bmp",
      "backslash before the quote \\\".bmp",
      "bare\\back\"slashes\\\\.bmp",
      " #hash =equals anim mask=1 .bmp",
      "tab\tand\rreturn.bmp",
      "画像 「引用」 \"\xE5\x90\x8D\".bmp",
      everyByte + ".bmp",
      "folder \"x\" \\/inside.bmp",
  };
  std::filesystem::create_directory("folder \"x\" \\");
  for (size_t i = 0; i < names.size(); ++i) AddPicture(Absolute(names[i]), static_cast<int>(i) + 2);
  AnimColors.SetText("3");
  const std::vector<std::string> rows = RowTexts();
  TListFileResult saved = SaveListFile(*List, Absolute("list.txt"));
  ASSERT_TRUE(saved.Done) << saved.Status;

  List->NewList();
  TListFileResult opened = OpenListFile(*List, Absolute("list.txt"));
  ASSERT_TRUE(opened.Done) << opened.Status;
  EXPECT_EQ(RowTexts(), rows);
  ASSERT_EQ(Box.Count(), static_cast<int>(names.size()) + 1);
  for (size_t i = 0; i < names.size(); ++i) {
    const auto* picture = dynamic_cast<TBmpItemObject*>(Box.Object(static_cast<int>(names.size() - 1 - i)));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetFileName(), Absolute(names[i]));
  }
}
#endif

// A list saved under a bare name lies in the current folder: the pictures below it
// are written relative to it, not with their full paths.
TEST_F(ListFileTest, ABareListNameKeepsRelativePaths) {
  AddPicture(Absolute("a.bmp"), 3);
  ASSERT_TRUE(SaveListFile(*List, "list.txt").Done);
  EXPECT_EQ(ReadText("list.txt"),
            "# Mirelu list: one line per row, top row first\n"
            "anim-colors 0\n"
            "picture a.bmp\n"
            "free\n");
}

// The composer's road: a list with a refused picture leaves the list as it was.
TEST_F(ListFileTest, BuildListChangesNothingWhenAPictureFails) {
  BuildList();
  const std::vector<std::string> rows = RowTexts();
  TListFile file;
  ASSERT_TRUE(file.Parse("picture a.bmp\npicture nothere.bmp\n"));
  std::vector<TPictureFailure> failures = ::BuildList(*List, file.Rows);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Line, 2);
  EXPECT_EQ(failures[0].Path, "nothere.bmp");
  EXPECT_EQ(failures[0].Text, "Error!!ファイルを読み込む事ができませんでした");
  EXPECT_EQ(RowTexts(), rows);
}

}  // namespace

// ---------------------------------------------------------------- rows that share a picture

// Rows of one file share its picture, and the composite is the one that rows each
// with a file of its own give: lists in which a picture comes back with its own
// settings, between gaps, past a full palette (where a lower row fits and an upper
// one does not), and with the free row among them.
struct SharedCase {
  const char* Label;
  const char* Rows;  // "a"/"b" name the two pictures; the rest is the list file's
};

class SharedPictures : public ListTest, public ::testing::WithParamInterface<SharedCase> {
 protected:
  // The list file of Case's rows, each picture named as Name gives it.
  static std::string ListText(const std::string& Rows, const std::function<std::string(char, int)>& Name) {
    std::string text;
    int row = 0;
    for (size_t start = 0; start < Rows.size();) {
      size_t end = Rows.find(';', start);
      if (end == std::string::npos) end = Rows.size();
      std::string line = Rows.substr(start, end - start);
      if (line.size() >= 1 && (line[0] == 'a' || line[0] == 'b') && (line.size() == 1 || line[1] == ' '))
        line = "picture " + Name(line[0], row) + line.substr(1);
      text += line + "\n";
      ++row;
      start = end + 1;
    }
    return text;
  }

  std::vector<uint8_t> ComposedFile(const std::string& ListName) {
    EXPECT_TRUE(OpenListFile(*List, ListName).Done) << ListName;
    std::unique_ptr<T256BmpObject> composite = List->Compose();
    const auto head = composite->PrepareFileHead();
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), composite->Pixels.begin(), composite->Pixels.end());
    return bytes;
  }
};

TEST_P(SharedPictures, ComposeAsRowsOfTheirOwn) {
  WritePicture("a.bmp", [](int p) { return static_cast<uint8_t>((p / 3) % 40); }, 1);
  WritePicture("b.bmp", [](int p) { return static_cast<uint8_t>(p % 7 == 0 ? 5 : p % 90); }, 2);
  const std::string rows = GetParam().Rows;
  WriteText("shared.txt", ListText(rows, [](char Picture, int) { return std::string(1, Picture) + ".bmp"; }));
  // Every row of its own: a copy of the file under a name of its row.
  WriteText("own.txt", ListText(rows, [](char Picture, int Row) {
              const std::string name = std::string(1, Picture) + std::to_string(Row) + ".bmp";
              std::filesystem::copy_file(std::string(1, Picture) + ".bmp", name);
              return name;
            }));
  const std::vector<uint8_t> own = ComposedFile("own.txt");
  const std::vector<uint8_t> shared = ComposedFile("shared.txt");
  EXPECT_TRUE(shared == own);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SharedPictures,
    ::testing::Values(SharedCase{"OneRowAfterAnother", "a;a;a"},
                      SharedCase{"OtherPicturesBetween", "a;b mask=6;a;b;a"},
                      SharedCase{"OwnSettings", "a transparent=3;a mask=9 anim;a;a transparent=3;gap 4 anim;a mask=9 anim"},
                      SharedCase{"PastAFullPalette", "free;a;b;a;b;a;b;a"},
                      SharedCase{"UpperRowDoesNotFit", "gap -150;a;gap 250;a"},
                      SharedCase{"FreeRowBetween", "a mask=3;free;a mask=3;b transparent=0"},
                      // a reduced picture is no picture of a row without the limit, nor of one
                      // that dithers (a has 40 colours)
                      SharedCase{"ReducedThenWhole", "a colors=4;a;a mask=5"},
                      SharedCase{"DitheredAndNot", "a colors=4 dither;a colors=4;a colors=4 dither"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ListTest, RowsOfOneFileShareItUntilOneChangesItsSettings) {
  WriteColors("a.bmp", 10);
  std::filesystem::create_directory("sub");
  WriteText("list.txt", "picture a.bmp\npicture sub/../a.bmp\npicture a.bmp mask=5\npicture a.bmp\n");
  ASSERT_TRUE(OpenListFile(*List, "list.txt").Done);
  auto row = [&](int Index) { return dynamic_cast<TBmpItemObject*>(Box.Object(Index)); };
  EXPECT_EQ(row(0)->Bmp, row(1)->Bmp);
  EXPECT_EQ(row(0)->Bmp, row(3)->Bmp);
  EXPECT_NE(row(0)->Bmp, row(2)->Bmp);
  EXPECT_EQ(row(2)->Bmp->ShowMask, 5);
  EXPECT_EQ(row(1)->GetFileName(), "sub/../a.bmp");  // each row keeps its own name

  row(1)->OwnBmp().Transparent = 4;
  EXPECT_EQ(row(1)->Bmp->FileName, "sub/../a.bmp");
  EXPECT_EQ(row(1)->Bmp->Transparent, 4);
  EXPECT_EQ(row(0)->Bmp->Transparent, kNoTransparent);
  EXPECT_EQ(row(3)->Bmp->Transparent, kNoTransparent);
}
