#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "itemlist/uListObj.h"
#include "tests/common/ListFixture.h"

using namespace listtest;

namespace {

struct RunResult {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

std::string ShellQuote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const std::string& Path) {
  std::vector<uint8_t> bytes = testbmp::ReadFile(Path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& Path, const std::string& Text) {
  ASSERT_TRUE(testbmp::WriteFile(Path, std::vector<uint8_t>(Text.begin(), Text.end()))) << Path;
}

// The in-process list (ListTest) is the reference: the composer must write what the
// core's own commands write for the same rows.
class ComposeToolTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    std::filesystem::create_directory(".run");  // the composer's captured output
  }

  RunResult Run(const std::vector<std::string>& Args) {
    std::string command = ShellQuote(MIRELU_COMPOSE);
    for (const std::string& a : Args) command += " " + ShellQuote(a);
    command += " >.run/out 2>.run/err";
    int status = std::system(command.c_str());
    RunResult r;
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = ReadText(".run/out");
    r.Err = ReadText(".run/err");
    return r;
  }

  // A: 13 colours whose pixels from 13 on all hold colour 12; B: 100 colours.
  void WriteWorkedExamplePictures() {
    WritePicture("a.bmp", [](int p) { return static_cast<uint8_t>(p < 13 ? p : 12); }, 0x40);
    std::filesystem::create_directory("sub dir");
    WriteColors("sub dir/b.bmp", 100, 0x10);
  }

  // The worked example in the reference list: rows A (transparent 12, animated),
  // gap of 4 (animated), B, with the free row last or on top.
  void BuildReference(bool FreeRowOnTop) {
    ASSERT_EQ(List->AddBmp("sub dir/b.bmp"), "画像を読み込みました。");
    List->InsertGap();
    SettingsEditor gap;
    gap.NumColors = 4;
    gap.Anim = true;
    Edit(gap);
    ASSERT_EQ(List->AddBmp("a.bmp"), "画像を読み込みました。");
    SettingsEditor a;
    a.Transparent = 12;
    a.Anim = true;
    Edit(a);
    if (FreeRowOnTop) {
      Box.SetItemIndex(3);
      for (int i = 0; i < 3; ++i) List->MoveUp();
    }
  }
};

const char* const kWorkedList =
    "# the worked example\n"
    "picture a.bmp transparent=12 anim\n"
    "gap 4 anim\n"
    "\n"
    "   picture \"sub dir/b.bmp\"\n";

class WorkedExampleToolTest : public ComposeToolTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WorkedExampleToolTest, SavesWhatTheListSaves) {
  const bool freeOnTop = GetParam();
  WriteWorkedExamplePictures();
  WriteText("list.txt", (freeOnTop ? std::string("free\n") : std::string()) + kWorkedList);
  BuildReference(freeOnTop);
  AnimColors.SetText("16");
  ASSERT_EQ(List->SaveAs("reference.bmp"), "reference.bmpに保存しました。");

  RunResult r = Run({"--anim-colors", "16", "-o", "out.bmp", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Out, "out.bmpに保存しました。\n");
  EXPECT_EQ(r.Err, "");
  std::vector<uint8_t> reference = testbmp::ReadFile("reference.bmp");
  ASSERT_EQ(reference.size(), 129078u);
  EXPECT_EQ(testbmp::ReadFile("out.bmp"), reference);

  // A second run writes the same bytes.
  RunResult again = Run({"--anim-colors", "16", "-o", "again.bmp", "list.txt"});
  EXPECT_EQ(again.Exit, 0);
  EXPECT_EQ(testbmp::ReadFile("again.bmp"), reference);
}

TEST_P(WorkedExampleToolTest, PreviewWritesWhatTheListPreviews) {
  const bool freeOnTop = GetParam();
  WriteWorkedExamplePictures();
  WriteText("list.txt", (freeOnTop ? std::string("free\n") : std::string()) + kWorkedList);
  BuildReference(freeOnTop);

  RunResult r = Run({"--preview", "--anim-colors", "not read", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Out, "preview.bmpに保存しました。\n");
  EXPECT_EQ(r.Err, "");
  std::filesystem::rename("preview.bmp", "tool-preview.bmp");
  ASSERT_EQ(List->Preview(), "preview.bmpに保存しました。");
  EXPECT_EQ(testbmp::ReadFile("tool-preview.bmp"), testbmp::ReadFile("preview.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Tool, WorkedExampleToolTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "FreeRowOnTop" : "FreeRowLast"); });

// Rows with every option, a negative gap, the free row in the middle, CRLF line ends.
TEST_F(ComposeToolTest, RowsAsTheListShowsThem) {
  WriteColors("p.bmp", 30);
  WriteText("list.txt",
            "gap -10 anim\r\n"
            "free\r\n"
            "picture p.bmp mask=10 transparent=-1\r\n"
            "gap\r\n");
  // Reference: bottom row first, then the free row up over the two rows below it.
  List->InsertGap();
  ASSERT_EQ(List->AddBmp("p.bmp"), "画像を読み込みました。");
  SettingsEditor picture;
  picture.ShowMask = 10;
  picture.Transparent = -1;
  Edit(picture);
  List->InsertGap();
  SettingsEditor gap;
  gap.NumColors = -10;
  gap.Anim = true;
  Edit(gap);
  Box.SetItemIndex(3);
  List->MoveUp();
  List->MoveUp();
  ASSERT_EQ(Box.Object(1), List->RestItem);

  std::string sjis, utf8;
  for (int i = 0; i < Box.Count(); ++i) {
    sjis += Box.Text(i) + "\n";
    utf8 += RowTextToUtf8(Box.Text(i)) + "\n";
  }
  RunResult rows = Run({"--rows", "list.txt"});
  EXPECT_EQ(rows.Exit, 0);
  EXPECT_EQ(rows.Out, utf8);
  EXPECT_EQ(rows.Err, "");
  RunResult bytes = Run({"--sjis", "--rows", "list.txt"});
  EXPECT_EQ(bytes.Exit, 0);
  EXPECT_EQ(bytes.Out, sjis);
  // Below the animated gap (62 bytes and a newline), the free row holds
  // 256 - (1 + 29 - 10) entries.
  EXPECT_EQ(bytes.Out.substr(63, 64), kGap + "236 " + Spaces(42) + kAnimOff);
}

TEST_F(ComposeToolTest, SaveNameGetsBmpAppended) {
  WriteColors("p.bmp", 5);
  WriteText("list.txt", "picture p.bmp\n");
  RunResult plain = Run({"-o", "result", "list.txt"});
  EXPECT_EQ(plain.Exit, 0);
  EXPECT_EQ(plain.Out, "result.bmpに保存しました。\n");
  EXPECT_TRUE(Exists("result.bmp"));
  RunResult upper = Run({"-o", "R.BMP", "list.txt"});
  EXPECT_EQ(upper.Out, "R.BMPに保存しました。\n");
  EXPECT_TRUE(Exists("R.BMP"));
  EXPECT_FALSE(Exists("R.BMP.bmp"));
}

// The list's anim-colors line stands in for --anim-colors; the option wins.
TEST_F(ComposeToolTest, TheListsAnimationCountUnlessTheOptionIsGiven) {
  WriteColors("p.bmp", 5);
  WriteText("list.txt", "picture p.bmp\nanim-colors 16\n");
  WriteText("none.txt", "picture p.bmp\n");
  struct {
    std::vector<std::string> Args;
    int Important;  // byte 50: 256 minus the count
  } cases[] = {{{"-o", "list.bmp", "list.txt"}, 240},
               {{"--anim-colors", "4", "-o", "option.bmp", "list.txt"}, 252},
               {{"-o", "none.bmp", "none.txt"}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[c.Args.size() - 2]);
    RunResult r = Run(c.Args);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    const std::vector<uint8_t> written = testbmp::ReadFile(c.Args[c.Args.size() - 2]);
    ASSERT_EQ(written.size(), 129078u);
    EXPECT_EQ(written[50], c.Important);
  }
}

TEST_F(ComposeToolTest, GapsOnlyPreviewIsBlack) {
  WriteText("list.txt", "gap 3 anim\nfree\n");
  RunResult r = Run({"--preview", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  std::vector<uint8_t> preview = testbmp::ReadFile("preview.bmp");
  ASSERT_EQ(preview.size(), 129078u);
  EXPECT_EQ(preview[50], 0);  // 256 important colours
  EXPECT_EQ(preview[51], 1);
  EXPECT_EQ(std::vector<uint8_t>(preview.begin() + 54, preview.end()), std::vector<uint8_t>(129078 - 54, 0));
}

// ---------------------------------------------------------------- errors

struct ErrorCase {
  const char* Label;
  std::string List;
  std::vector<std::string> Args;  // before "-o out.bmp --preview list.txt"
  std::string Err;
};

class ComposeToolErrorTest : public ComposeToolTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ComposeToolErrorTest, ReportsAndWritesNothing) {
  const ErrorCase& c = GetParam();
  WriteColors("a.bmp", 5);
  testbmp::Fields wide;
  wide.biWidth = 640;
  ASSERT_TRUE(testbmp::WriteFile("wide.bmp", testbmp::Build(wide)));
  WriteText("list.txt", c.List);
  std::vector<std::string> args = c.Args;
  for (const char* a : {"-o", "out.bmp", "--preview", "list.txt"}) args.push_back(a);

  RunResult r = Run(args);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, c.Err);
  EXPECT_EQ(r.Out, "");
  EXPECT_FALSE(Exists("out.bmp"));
  EXPECT_FALSE(Exists("preview.bmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeToolErrorTest,
    ::testing::Values(
        ErrorCase{"PictureFailsItsChecks", "picture a.bmp\npicture wide.bmp\n", {},
                  "list.txt:2: Error!!画像の幅が320ドットではありません\n"},
        ErrorCase{"EveryFailedPictureTopFirst", "picture gone.bmp\ngap\npicture a.txt\npicture a.bmp\n", {},
                  "list.txt:1: Error!!ファイルを読み込む事ができませんでした\n"
                  "list.txt:3: Error!!拡張子がBMPではありません\n"},
        ErrorCase{"NoPictureRow", "gap 3\nfree\n", {}, "Error!!拡張子がBMPではありません\n"},
        ErrorCase{"UnknownRow", "picture a.bmp\n\ncircle 3\n", {},
                  "list.txt:3: 行の種類が分かりません (picture, gap, free のどれか): circle\n"},
        ErrorCase{"GapCountNotInteger", "gap many\n", {}, "list.txt:1: 'many' は整数ではありません\n"},
        ErrorCase{"TwoGapCounts", "gap 1 2\n", {}, "list.txt:1: gap の数 が2回あります\n"},
        ErrorCase{"TransparentNotInteger", "picture a.bmp transparent=1.5\n", {},
                  "list.txt:1: '1.5' は整数ではありません\n"},
        ErrorCase{"EmptyMask", "picture a.bmp mask=\n", {}, "list.txt:1: '' は整数ではありません\n"},
        ErrorCase{"MaskTwice", "picture a.bmp mask=1 mask=2\n", {}, "list.txt:1: mask= が2回あります\n"},
        ErrorCase{"UnknownPictureOption", "picture a.bmp shiny\n", {},
                  "list.txt:1: picture の指定が分かりません: shiny\n"},
        ErrorCase{"PictureWithoutPath", "# none\npicture\n", {}, "list.txt:2: picture の後にファイル名がありません\n"},
        ErrorCase{"OpenQuote", "picture \"a b.bmp\n", {}, "list.txt:1: 引用符 \" が閉じていません\n"},
        ErrorCase{"FreeTwice", "free\npicture a.bmp\nfree\n", {}, "list.txt:3: free は1回しか書けません\n"},
        ErrorCase{"FreeWithCount", "free 3\n", {}, "list.txt:1: free の後に余分な指定があります: 3\n"},
        ErrorCase{"AnimColorsNotInteger", "picture a.bmp\n", {"--anim-colors", "x"},
                  "mirelu-compose: --anim-colors: 'x' は整数ではありません\n"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ComposeToolTest, UnreadableListIsNamed) {
  RunResult r = Run({"-o", "out.bmp", "missing.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "missing.txt: リストファイルを読み込めません\n");
  EXPECT_FALSE(Exists("out.bmp"));
}

TEST_F(ComposeToolTest, UncreatableOutputGivesTheSaveError) {
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp\n");
  RunResult r = Run({"-o", "no-folder/out", "list.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "Error:no-folder/out.bmpを作成できませんでした。\n");
  EXPECT_EQ(r.Out, "");
}

TEST_F(ComposeToolTest, SaveAndPreviewTogether) {
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp\n");
  RunResult r = Run({"-o", "out.bmp", "--preview", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Out, "out.bmpに保存しました。\npreview.bmpに保存しました。\n");
  EXPECT_EQ(testbmp::ReadFile("out.bmp"), testbmp::ReadFile("preview.bmp"));
}

// A folder named preview.bmp cannot be replaced by the preview file: the saved
// result is taken back.
TEST_F(ComposeToolTest, FailedPreviewLeavesNoSavedFile) {
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp\n");
  std::filesystem::create_directory("preview.bmp");
  RunResult r = Run({"-o", "out.bmp", "--preview", "list.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "Error:preview.bmpを作成できませんでした。\n");
  EXPECT_EQ(r.Out, "");
  EXPECT_FALSE(Exists("out.bmp"));
}

// ---------------------------------------------------------------- command line

TEST_F(ComposeToolTest, HelpExplainsTheListFile) {
  RunResult r = Run({"--help"});
  EXPECT_EQ(r.Exit, 0);
  for (const char* part : {"--anim-colors TEXT", "--rows", "--sjis", "--preview", "-o FILE",
                           "picture PATH [transparent=N] [mask=N] [anim]", "gap [N] [anim]", "free", "例"})
    EXPECT_NE(r.Out.find(part), std::string::npos) << part;
}

struct UsageCase {
  const char* Label;
  std::vector<std::string> Args;
};

class ComposeToolUsageTest : public ComposeToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ComposeToolUsageTest, ExitsWithTwo) {
  WriteText("list.txt", "free\n");
  RunResult r = Run(GetParam().Args);
  EXPECT_EQ(r.Exit, 2);
  EXPECT_NE(r.Err.find("--help"), std::string::npos);
  EXPECT_EQ(r.Out, "");
}

INSTANTIATE_TEST_SUITE_P(Tool, ComposeToolUsageTest,
                         ::testing::Values(UsageCase{"NoList", {"--rows"}},
                                           UsageCase{"TwoLists", {"list.txt", "list.txt"}},
                                           UsageCase{"UnknownOption", {"--fast", "list.txt"}},
                                           UsageCase{"OutputWithoutName", {"list.txt", "-o"}},
                                           UsageCase{"SjisWithoutRows", {"--sjis", "list.txt"}}),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
