// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The palette window's view of the list: rows, owners, warnings; the GIMP palette
// and the exports saved as one.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "itemlist/Exports.h"
#include "itemlist/PaletteView.h"
#include "picture/Animation.h"
#include "tests/common/ListFixture.h"
#include "tests/common/PngRead.h"
#ifndef _WIN32
#include "tests/common/ChildText.h"
#include "tests/common/FailRenames.h"
#endif

using namespace listtest;

namespace {

class PaletteViewTest : public ListTest {
 protected:
  // Rows from the top: a.bmp (12 entries, animated), a gap of 4 (animated), b.bmp
  // (100 entries), the free-entry row (140): ranges 244-255, 240-243, 140-239, 0-139.
  void BuildWorkedExample() {
    AddPicture("b.bmp", 100, 0x10);
    List->InsertGap();
    SettingsEditor gap;
    gap.NumColors = 4;
    gap.Anim = true;
    Edit(gap);
    AddPicture("a.bmp", 13, 0x40);
    SettingsEditor a;
    a.Transparent = 12;
    a.Anim = true;
    Edit(a);
  }

  // Rows from the top: a picture of 200 colours painting bit 1 only, one of 100
  // colours, the free-entry row at -44.
  void BuildOverfull() {
    AddPicture("low.bmp", 100, 0x10);
    AddPicture("high.bmp", 200, 0x40);
    SettingsEditor mask;
    mask.ShowMask = 1;
    Edit(mask);
  }

  std::vector<std::string> WarningTexts(const TPaletteView& View, const std::string& Typed) {
    std::vector<std::string> texts;
    for (const TViewWarning& warning : ViewWarnings(View, ReadTypedAnimCount(Typed)))
      texts.push_back(ViewWarningText(warning));
    return texts;
  }
};

TEST_F(PaletteViewTest, RowsOfTheWorkedExample) {
  BuildWorkedExample();
  const TPaletteView view = ComposeView(*List);
  ASSERT_EQ(view.Rows.size(), 4u);
  const char* labels[] = {"a.bmp", "隙間", "b.bmp", "空き色"};
  const char* ranges[] = {"244〜255", "240〜243", "140〜239", "0〜139"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view.Rows[i].Label, labels[i]);
    EXPECT_EQ(view.Rows[i].Range, ranges[i]);
    EXPECT_EQ(view.Rows[i].Free, i == 3);
    // The row text as the list box shows it, without the padding at its end.
    const std::string shown = RowTextToUtf8(Box.Text(static_cast<int>(i)));
    const std::string& text = view.Rows[i].Text;
    EXPECT_EQ(shown.substr(0, text.size()), text);
    EXPECT_EQ(shown.find_first_not_of(' ', text.size()), std::string::npos);
    EXPECT_NE(text.back(), ' ');
  }
  EXPECT_EQ(view.OwnerText(250), "1 行目 a.bmp");
  EXPECT_EQ(view.OwnerText(240), "2 行目 隙間");
  EXPECT_EQ(view.OwnerText(0), "4 行目 空き色");
  EXPECT_TRUE(view.Composite->Loaded);
  EXPECT_EQ(view.Composite->NumColors, 256);
}

// Composing for the view writes nothing and gives the same composite as a save.
TEST_F(PaletteViewTest, ComposesInMemoryTheSameAsASave) {
  BuildWorkedExample();
  const TPaletteView view = ComposeView(*List);
  EXPECT_EQ(Dir.List(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
  std::unique_ptr<T256BmpObject> saved = List->ComposeForSave();
  EXPECT_EQ(view.Composite->Pixels, saved->Pixels);
  EXPECT_EQ(view.Composite->Colors, saved->Colors);
}

struct AnimCountCase {
  const char* Label;
  const char* Typed;
  std::vector<std::string> Warnings;
  int32_t Cycled;
};

class AnimCountWarningTest : public PaletteViewTest, public ::testing::WithParamInterface<AnimCountCase> {};

TEST_P(AnimCountWarningTest, ComparesTheTypedCountWithTheAnimatedRows) {
  const AnimCountCase& c = GetParam();
  BuildWorkedExample();
  const TPaletteView view = ComposeView(*List);
  EXPECT_EQ(WarningTexts(view, c.Typed), c.Warnings);
  EXPECT_EQ(ReadTypedAnimCount(c.Typed).Cycled(), c.Cycled);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, AnimCountWarningTest,
    ::testing::Values(
        AnimCountCase{"Matches", "16", {}, 16}, AnimCountCase{"MatchesWithBlanksBefore", "  16", {}, 16},
        AnimCountCase{"Fewer", "12", {"ｱﾆﾒｰｼｮﾝ色数は 12 ですが、ｱﾆﾒする行の色数を合わせると 16 です。"}, 12},
        AnimCountCase{"Zero", "0", {"ｱﾆﾒｰｼｮﾝ色数は 0 ですが、ｱﾆﾒする行の色数を合わせると 16 です。"}, 0},
        AnimCountCase{"MoreThanThePalette",
                      "300",
                      {"ｱﾆﾒｰｼｮﾝ色数は 300 ですが、ｱﾆﾒする行の色数を合わせると 16 です。"
                       "パレットは 256 色なので、表示では 256 色として回します。"},
                      256},
        AnimCountCase{"Negative",
                      "-2",
                      {"ｱﾆﾒｰｼｮﾝ色数は -2 ですが、ｱﾆﾒする行の色数を合わせると 16 です。"
                       "パレットは 256 色なので、表示では 0 色として回します。"},
                      0},
        AnimCountCase{"NotANumber", "1a", {"ｱﾆﾒｰｼｮﾝ色数の「1a」は整数ではありません。このままでは保存できません。"}, 0},
        AnimCountCase{"Empty", "", {"ｱﾆﾒｰｼｮﾝ色数の「」は整数ではありません。このままでは保存できません。"}, 0}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(PaletteViewTest, OverfullListTellsTheTotalAndTheOverlaps) {
  BuildOverfull();
  const TPaletteView view = ComposeView(*List);
  EXPECT_EQ(WarningTexts(view, "0"),
            std::vector<std::string>{"色数の合計が 300 で、256 を 44 色超えています。"
                                     "44 個のパレット番号を複数の行が使っています (地図の斜線)。"});
  EXPECT_EQ(view.OwnerText(212), "1 行目 high.bmp (2 行が重なっています)");
}

// A negative gap above a picture: the free row takes 246 entries, so the picture's
// 20 no longer fit and the merge refuses it; below it, the picture's range moves
// down into the free row's. Either way 10 entries are claimed twice.
TEST_F(PaletteViewTest, NegativeGapAndRefusedPicture) {
  const std::string kNegativeTenOverlaps =
      "色数が負の行があり、ほかの行の範囲がずれています。10 個のパレット番号を複数の行が使っています (地図の斜線)。";
  AddPicture("p.bmp", 20, 0x10);
  List->InsertGap();
  SettingsEditor gap;
  gap.NumColors = -10;
  Edit(gap);
  TPaletteView view = ComposeView(*List);
  EXPECT_EQ(WarningTexts(view, "0"),
            (std::vector<std::string>{kNegativeTenOverlaps,
                                      "2 行目の「p.bmp」はパレットに入りきらないため、描かれていません。"}));
  EXPECT_EQ(view.Rows[0].Range, "なし");

  Box.SetItemIndex(0);
  List->MoveDown();  // the gap below the picture: the picture fits, shifted down by 10
  view = ComposeView(*List);
  EXPECT_EQ(WarningTexts(view, "0"), std::vector<std::string>{kNegativeTenOverlaps});
  EXPECT_EQ(view.Rows[0].Range, "236〜255");
}

// An over-full list with a negative gap on top tells the overlaps once. The free
// row (-43) pushes low.bmp to 213-56 and high.bmp to 57-0, so 44 entries are shared,
// one more than the excess, and high.bmp no longer fits.
TEST_F(PaletteViewTest, OverlapsAreToldOnce) {
  BuildOverfull();
  List->InsertGap();
  SettingsEditor gap;
  gap.NumColors = -1;
  Edit(gap);
  EXPECT_EQ(WarningTexts(ComposeView(*List), "0"),
            (std::vector<std::string>{"色数の合計が 299 で、256 を 43 色超えています。"
                                      "44 個のパレット番号を複数の行が使っています (地図の斜線)。",
                                      "色数が負の行があり、ほかの行の範囲がずれています。",
                                      "2 行目の「high.bmp」はパレットに入りきらないため、描かれていません。"}));
}

struct RangeCase {
  const char* Label;
  int32_t Offset, Count;
  const char* Text;
};

class RangeTextTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTextTest, FirstAndLastEntryModulo256) {
  const RangeCase& c = GetParam();
  TRowLayout row;
  row.Offset = c.Offset;
  row.Count = c.Count;
  EXPECT_EQ(RangeText(row), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Rows, RangeTextTest,
                         ::testing::Values(RangeCase{"Plain", 140, 100, "140〜239"}, RangeCase{"One", 37, 1, "37"},
                                           RangeCase{"Empty", 5, 0, "なし"}, RangeCase{"Negative", 5, -3, "なし"},
                                           RangeCase{"PastTheTop", 250, 10, "250〜255, 0〜3"},
                                           RangeCase{"UpTo255", 250, 6, "250〜255"},
                                           RangeCase{"OneOnEitherSide", 255, 2, "255, 0"},
                                           RangeCase{"BelowZero", -5, 3, "251〜253"},
                                           RangeCase{"BelowZeroWrapping", -2, 5, "254〜255, 0〜2"},
                                           RangeCase{"WholePalette", 7, 256, "0〜255"},
                                           RangeCase{"MoreThanThePalette", 7, 1000, "0〜255"}),
                         [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- GIMP palette

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The palette entries of a .gpl as a reader takes them: after the header, every
// line that is not a comment.
std::vector<std::string> EntryLines(const std::string& Text) {
  std::vector<std::string> entries;
  const std::vector<std::string> lines = Lines(Text);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#' || line.rfind("Name:", 0) == 0 || line.rfind("Columns:", 0) == 0) continue;
    entries.push_back(line);
  }
  return entries;
}

bool HasLine(const std::string& Text, const std::string& Line) {
  for (const std::string& line : Lines(Text))
    if (line == Line) return true;
  return false;
}

TEST_F(PaletteViewTest, GimpPaletteHas256EntriesInIndexOrder) {
  BuildWorkedExample();
  const TPaletteView view = ComposeView(*List);
  const std::string text = GimpPaletteText(view, 16, "start");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "GIMP Palette");
  EXPECT_EQ(lines[1], "Name: start");
  const std::vector<std::string> entries = EntryLines(text);
  ASSERT_EQ(entries.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    std::istringstream entry(entries[static_cast<size_t>(i)]);
    unsigned r = 999, g = 999, b = 999;
    std::string name;
    entry >> r >> g >> b >> name;
    const uint32_t c = view.Composite->Colors[static_cast<size_t>(i)];
    ASSERT_EQ(r, c & 0xFF) << "entry " << i;
    ASSERT_EQ(g, (c >> 8) & 0xFF) << "entry " << i;
    ASSERT_EQ(b, (c >> 16) & 0xFF) << "entry " << i;
    ASSERT_EQ(name, std::to_string(i));
  }
  EXPECT_NE(entries[0].find("\t0 空き色"), std::string::npos);
  EXPECT_NE(entries[244].find("\t244 a.bmp"), std::string::npos);
  // Some colours are not black, so the check above compares real colours.
  EXPECT_NE(view.Composite->Colors[244], 0u);
  for (const TRowView& row : view.Rows) EXPECT_NE(text.find(row.Text), std::string::npos) << row.Text;
  EXPECT_TRUE(HasLine(text, "# 1 行目 244-255 a.bmp (ｱﾆﾒする): " + view.Rows[0].Text));
  EXPECT_TRUE(HasLine(text, "# 4 行目 0-139 空き色: " + view.Rows[3].Text));
  EXPECT_TRUE(HasLine(text, "# ｱﾆﾒする行: 240-255 (16 色)"));
  EXPECT_TRUE(HasLine(text, "# ｱﾆﾒｰｼｮﾝ色数 16: 240-255"));
}

#ifndef _WIN32  // Windows names hold no line break
// A file name with a line break cannot add an entry or end a comment early, nor a
// carriage return or a tab, which readers take for line ends and field breaks.
TEST_F(PaletteViewTest, GimpPaletteKeepsNamesOnTheirLine) {
  AddPicture("two\nlines\r0\t0 0.bmp", 3);
  const TPaletteView view = ComposeView(*List);
  const std::string text = GimpPaletteText(view, 0, "x\ny\rz\tw");
  EXPECT_EQ(EntryLines(text).size(), 256u);
  EXPECT_TRUE(HasLine(text, "Name: x?y?z?w"));
  EXPECT_NE(text.find("\t253 two?lines?0?0 0.bmp\n"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}
#endif

// ---------------------------------------------------------------- exports

TEST_F(PaletteViewTest, FramesAreSavedAsOneUnderTheirBitsNames) {
  BuildWorkedExample();
  const TPaletteView view = ComposeView(*List);
  const std::vector<TExportFile> files = FramePngExports(*view.Composite, "out/start");
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].Path, "out/start-1.png");
  EXPECT_EQ(files[3].Path, "out/start-8.png");

  TExportSave missingFolder;  // "out" does not exist yet
  EXPECT_FALSE(missingFolder.Write(files));
  EXPECT_EQ(missingFolder.FailedPath(), "out/start-1.png");
  EXPECT_EQ(missingFolder.StatusText(), "Error:out/start-1.pngを作成できませんでした。");

  ASSERT_TRUE(std::filesystem::create_directory("out"));
  TExportSave save;
  ASSERT_TRUE(save.Write(files));
  EXPECT_FALSE(Exists("out/start-1.png"));  // written beside, not yet in place
  ASSERT_TRUE(save.Commit());
  EXPECT_EQ(save.StatusText(), "out/start-1.png、out/start-2.png、out/start-4.png、out/start-8.pngに保存しました。");
  for (size_t k = 0; k < 4; ++k) {
    const pngread::TIndexedPng png = pngread::Read(testbmp::ReadFile(files[k].Path));
    ASSERT_TRUE(png.Ok) << png.Error;
    const TFrame frame = ExtractFrame(*view.Composite, kFrameBits[k]);
    EXPECT_EQ(png.Indices, std::vector<uint8_t>(frame.begin(), frame.end())) << files[k].Path;
    EXPECT_EQ(png.Palette, std::vector<uint32_t>(view.Composite->Colors.begin(), view.Composite->Colors.end()));
  }
  EXPECT_EQ(Dir.List(), (std::vector<std::string>{"a.bmp", "b.bmp", "out"}));
}

// When one file cannot be written, none is put in place, the earlier ones neither.
TEST_F(PaletteViewTest, NoFileIsPutInPlaceWhenOneFails) {
  BuildWorkedExample();
  const TPaletteView view = ComposeView(*List);
  ASSERT_TRUE(std::filesystem::create_directory("taken.gpl"));  // a folder is never replaced
  const std::vector<TExportFile> files = {CompositePngExport(*view.Composite, "start.png"),
                                          GimpPaletteExport(view, 16, "taken.gpl")};
  TExportSave save;
  EXPECT_FALSE(save.Write(files));
  EXPECT_FALSE(save.Commit());
  EXPECT_EQ(save.FailedPath(), "taken.gpl");
  EXPECT_EQ(Dir.List(), (std::vector<std::string>{"a.bmp", "b.bmp", "taken.gpl"}));
}

#ifndef _WIN32
// Every rename fails while names may still change places (as on a failing file
// system): the first export is in place before the second fails, and its old file
// cannot be put back. The status names the failure, the file that is new all the
// same, and where its old bytes are kept.
TEST_F(PaletteViewTest, AFileThatCannotBePutBackIsNamed) {
  BuildWorkedExample();
  const TPaletteView view = ComposeView(*List);
  const auto bytes = [](const std::string& Text) { return std::vector<uint8_t>(Text.begin(), Text.end()); };
  ASSERT_TRUE(testbmp::WriteFile("start.png", bytes("the old picture")));
  ASSERT_TRUE(testbmp::WriteFile("start.gpl", bytes("the old palette")));
  const std::vector<TExportFile> files = {CompositePngExport(*view.Composite, "start.png"),
                                          GimpPaletteExport(view, 16, "start.gpl")};
  const childtext::TResult child = childtext::Run([&](std::string& Text) {
    if (!failrenames::Install()) return 2;
    TExportSave save;
    if (!save.Write(files) || save.Commit()) return 3;
    Text = save.StatusText();
    return 0;
  });
  if (child.Exit == 2) GTEST_SKIP() << "cannot make renames fail here";
  ASSERT_EQ(child.Exit, 0);
  const std::string& text = child.Text;
  const std::string prefix =
      "Error:start.gplを作成できませんでした。start.png は新しいファイルになりました。元のファイルを戻せなかったので、start.png.old-";
  ASSERT_TRUE(text.starts_with(prefix)) << text;
  const std::string kept = text.substr(prefix.size(), 6);
  EXPECT_EQ(text, prefix + kept + " に残してあります。");
  EXPECT_EQ(testbmp::ReadFile("start.png.old-" + kept), bytes("the old picture"));
  EXPECT_EQ(testbmp::ReadFile("start.gpl"), bytes("the old palette"));
}
#endif

}  // namespace
