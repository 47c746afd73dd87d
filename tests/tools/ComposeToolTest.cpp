// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/wide_win.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "itemlist/Exports.h"
#include "itemlist/ListBuilder.h"
#include "itemlist/uListObj.h"
#include "picture/Animation.h"
#include "picture/IndexedPng.h"
#include "tests/common/AnyPicture.h"
#include "tests/common/ListFixture.h"
#include "tests/common/PngRead.h"
#include "tests/common/RealBmp.h"

using namespace listtest;
using namespace std::string_literals;

namespace {

struct RunResult {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Starts the composer with Args, no shell between (a shell under load answered for
// it once), its standard input from Stdin (the test's own when empty), its output
// and errors into the files Stdout and Stderr; its exit code, or -1.
#ifdef _WIN32
// One argument as the C runtime reads it back from a command line: in double quotes,
// a quote escaped, and the backslashes before a quote (or the closing one) doubled.
std::wstring Quoted(const std::wstring& Arg) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : Arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

HANDLE OpenInherited(const std::string& Path, bool Write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(Utf8ToWide(Path).c_str(), Write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, Write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int StartComposer(const std::vector<std::string>& Args, const std::string& Stdin, const std::string& Stdout,
                  const std::string& Stderr) {
  std::wstring line = Quoted(Utf8ToWide(MIRELU_COMPOSE));
  for (const std::string& a : Args) line += L" " + Quoted(Utf8ToWide(a));
  HANDLE in = Stdin.empty() ? GetStdHandle(STD_INPUT_HANDLE) : OpenInherited(Stdin, false);
  HANDLE out = OpenInherited(Stdout, true), err = OpenInherited(Stderr, true);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring program = Utf8ToWide(MIRELU_COMPOSE);
  const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                       CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                                      &process);
  DWORD exit = static_cast<DWORD>(-1);
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &exit);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  if (!Stdin.empty() && in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  return started ? static_cast<int>(exit) : -1;
}
#else
int StartComposer(const std::vector<std::string>& Args, const std::string& Stdin, const std::string& Stdout,
                  const std::string& Stderr) {
  std::vector<std::string> all = {MIRELU_COMPOSE};
  all.insert(all.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (!Stdin.empty()) posix_spawn_file_actions_addopen(&files, 0, Stdin.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, Stdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, Stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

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

  // Runs the composer; Stdin, when given, is the file its standard input reads, and
  // Stdout where its standard output goes.
  RunResult Run(const std::vector<std::string>& Args, const std::string& Stdin = "",
                const std::string& Stdout = ".run/out") {
    std::filesystem::remove(".run/out");
    RunResult r;
    r.Exit = StartComposer(Args, Stdin, Stdout, ".run/err");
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
    "  # an indented comment\n"
    "gap 4 anim\n"
    "\n"
    "   picture \"sub dir/b.bmp\"\n";
// Written by editors that mark UTF-8 text.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

class WorkedExampleToolTest : public ComposeToolTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WorkedExampleToolTest, SavesWhatTheListSaves) {
  const bool freeOnTop = GetParam();
  WriteWorkedExamplePictures();
  WriteText("list.txt", kByteOrderMark + (freeOnTop ? std::string("free\n") : std::string()) + kWorkedList);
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

  // A second run, with the options written the other usual ways, writes the same bytes.
  RunResult again = Run({"list.txt", "--anim-colors=16", "-oagain.bmp"});
  EXPECT_EQ(again.Exit, 0);
  EXPECT_EQ(testbmp::ReadFile("again.bmp"), reference);
  // So does a list read from standard input.
  RunResult piped = Run({"--output=piped.bmp", "--anim-colors", "16", "-"}, "list.txt");
  EXPECT_EQ(piped.Exit, 0);
  EXPECT_EQ(piped.Err, "");
  EXPECT_EQ(testbmp::ReadFile("piped.bmp"), reference);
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
  // The negative gap wraps its range round the palette, over the free row's.
  EXPECT_EQ(rows.Err,
            "mirelu-compose: 警告: list.txt:1: 色数が負です (-10)\n"
            "mirelu-compose: 警告: 重なるパレット番号: 0-9\n");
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

// ---------------------------------------------------------------- exports

// The picture's indices and palette as an independent reader takes them from a PNG file.
::testing::AssertionResult ReadsBackTo(const std::string& Path, int Width, const std::vector<uint8_t>& Indices,
                                       const TPalette& Colors) {
  const pngread::TIndexedPng png = pngread::Read(testbmp::ReadFile(Path));
  if (!png.Ok) return ::testing::AssertionFailure() << Path << ": " << png.Error;
  if (png.Width != Width || png.Indices != Indices) return ::testing::AssertionFailure() << Path << ": other indices";
  if (png.Palette != std::vector<uint32_t>(Colors.begin(), Colors.end()))
    return ::testing::AssertionFailure() << Path << ": another palette";
  return ::testing::AssertionSuccess();
}

TEST_F(ComposeToolTest, ExportsWhatTheListComposes) {
  WriteWorkedExamplePictures();
  WriteText("list.txt", kWorkedList);
  BuildReference(false);
  const TPaletteView view = ComposeView(*List);
  const T256BmpObject& reference = *view.Composite;

  RunResult r = Run({"--anim-colors", "16", "-o", "out.bmp", "--png", "out.png", "--frames", "frame", "--gpl",
                     "colours.gpl", "--palette-map", "map.png", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out,
            "out.bmpに保存しました。\nout.pngに保存しました。\nframe-1.pngに保存しました。\nframe-2.pngに保存しました。\n"
            "frame-4.pngに保存しました。\nframe-8.pngに保存しました。\ncolours.gplに保存しました。\nmap.pngに保存しました。\n");

  std::vector<uint8_t> screen(kPixelCount);
  for (int y = 0; y < kBmpHeight; ++y)
    for (int x = 0; x < kBmpWidth; ++x)
      screen[static_cast<size_t>(y * kBmpWidth + x)] = reference.Pixels[ScreenPixelIndex(x, y)];
  EXPECT_TRUE(ReadsBackTo("out.png", kBmpWidth, screen, reference.Colors));
  for (int32_t bit : kFrameBits) {
    const TFrame frame = ExtractFrame(reference, bit);
    EXPECT_TRUE(ReadsBackTo("frame-" + std::to_string(bit) + ".png", kFrameWidth,
                            std::vector<uint8_t>(frame.begin(), frame.end()), reference.Colors));
  }
  std::vector<uint8_t> map;
  for (int y = 0; y < 16 * kMapPictureCell; ++y)
    for (int x = 0; x < 16 * kMapPictureCell; ++x)
      map.push_back(static_cast<uint8_t>(MapIndexAt(x / kMapPictureCell, y / kMapPictureCell)));
  EXPECT_TRUE(ReadsBackTo("map.png", 16 * kMapPictureCell, map, reference.Colors));
  EXPECT_EQ(ReadText("colours.gpl"), GimpPaletteText(view, 16, "colours"));
}

struct ExportFailureCase {
  const char* Label;
  std::string List;
  std::vector<std::string> Args;  // before "--png out.png list.txt"
  std::string Err;
};

class ComposeToolExportFailureTest : public ComposeToolTest, public ::testing::WithParamInterface<ExportFailureCase> {};

// No file stays written, neither the result nor any export.
TEST_P(ComposeToolExportFailureTest, WritesNothing) {
  const ExportFailureCase& c = GetParam();
  WriteColors("a.bmp", 5);
  WriteText("list.txt", c.List);
  std::vector<std::string> args = c.Args;
  for (const char* a : {"--png", "out.png", "list.txt"}) args.push_back(a);
  RunResult r = Run(args);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, c.Err);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(Dir.List(), (std::vector<std::string>{".run", "a.bmp", "list.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeToolExportFailureTest,
    ::testing::Values(
        ExportFailureCase{"NoPictureRow", "gap 3\n", {}, "mirelu-compose: --png: 画像の行がないので書けません\n"},
        ExportFailureCase{"ExportCannotBeCreated", "picture a.bmp\n", {"-o", "out.bmp", "--gpl", "no-folder/x.gpl"},
                          "Error:no-folder/x.gplを作成できませんでした。\n理由: No such file or directory\n"},
        ExportFailureCase{"ResultCannotBeCreated", "picture a.bmp\n", {"-o", "no-folder/out.bmp", "--frames", "f"},
                          "Error:no-folder/out.bmpを作成できませんでした。\n理由: No such file or directory\n"},
        ExportFailureCase{"AnimColorsNotInteger", "picture a.bmp\n", {"--gpl", "x.gpl", "--anim-colors", "x"},
                          "mirelu-compose: --anim-colors: 'x' は整数ではありません\n"}),
    [](const auto& info) { return std::string(info.param.Label); });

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
        // the real reason, not the empty composite's extension message
        ErrorCase{"NoPictureRow", "gap 3\nfree\n", {}, "mirelu-compose: -o: 画像の行がないので書けません\n"},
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
        ErrorCase{"EscapedQuoteLeavesItOpen", "picture \"a b.bmp\\\"\n", {}, "list.txt:1: 引用符 \" が閉じていません\n"},
        ErrorCase{"TextRightAfterTheClosingQuote", "picture \"a b.bmp\"mask=1\n", {},
                  "list.txt:1: 引用符 \" の後に空白がありません\n"},
        // the system would take the name only up to the NUL, a.bmp, which exists
        ErrorCase{"NulInALine", "gap\npicture a.bmp\0x.bmp\n"s, {},
                  "list.txt:2: NUL 文字 (バイト 0) があります\n"},
        ErrorCase{"FreeTwice", "free\npicture a.bmp\nfree\n", {}, "list.txt:3: free は1回しか書けません\n"},
        ErrorCase{"FreeWithCount", "free 3\n", {}, "list.txt:1: free の後に余分な指定があります: 3\n"},
        ErrorCase{"AnimColorsNotInteger", "picture a.bmp\n", {"--anim-colors", "x"},
                  "mirelu-compose: --anim-colors: 'x' は整数ではありません\n"},
        // nothing of the list is printed either
        ErrorCase{"RowsOfAListWithARefusedPicture", "picture a.bmp\npicture wide.bmp\n", {"--rows"},
                  "list.txt:2: Error!!画像の幅が320ドットではありません\n"},
        ErrorCase{"NotUtf8", "picture a.bmp\n# fine\ngap 2 \x82\xA0\n", {}, "list.txt:3: UTF-8 ではない文字があります\n"},
        ErrorCase{"ByteOrderMarkOnlyAtTheStart", "picture a.bmp\n\xEF\xBB\xBFgap\n", {},
                  "list.txt:2: 行の種類が分かりません (picture, gap, free のどれか): \xEF\xBB\xBFgap\n"},
        ErrorCase{"StrictTurnsWarningsIntoErrors", "gap 300\npicture a.bmp\n", {"--strict"},
                  "mirelu-compose: エラー: 総使用色数 305 が256を超えています\n"
                  "mirelu-compose: エラー: 重なるパレット番号: 207-211\n"}),
    [](const auto& info) { return std::string(info.param.Label); });

// Lists that cannot be read as one: a clear message, exit 1, nothing written.
struct ListCase {
  const char* Label;
  std::function<void()> Make;  // makes list.txt
  std::string Err;
};

class ComposeToolListTest : public ComposeToolTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ComposeToolListTest, IsRefused) {
  WriteColors("a.bmp", 5);
  GetParam().Make();
  RunResult r = Run({"-o", "out.bmp", "--preview", "list.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, GetParam().Err);
  EXPECT_EQ(r.Out, "");
  EXPECT_FALSE(Exists("out.bmp"));
  EXPECT_FALSE(Exists("preview.bmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeToolListTest,
    ::testing::Values(
        ListCase{"Missing", [] {}, "list.txt: リストファイルを読み込めません (No such file or directory)\n"},
        ListCase{"Folder", [] { std::filesystem::create_directory("list.txt"); },
                 "list.txt: フォルダです。リストファイルを指定してください\n"},
#ifndef _WIN32  // POSIX devices: /dev/zero, /proc
        // an endless device is read up to the bound, not until the memory runs out
        ListCase{"EndlessDevice", [] { std::filesystem::create_symlink("/dev/zero", "list.txt"); },
                 "list.txt: リストファイルが大きすぎます (16 MiB まで)\n"},
        ListCase{"ReadFails", [] { std::filesystem::create_symlink("/proc/self/mem", "list.txt"); },
                 "list.txt: リストファイルを読み込めません (Input/output error)\n"},
#endif
        ListCase{"JustTooLarge",
                 [] {
                   std::string text = "picture a.bmp\n";
                   text.resize((16u << 20) + 1, '\n');
                   WriteText("list.txt", text);
                 },
                 "list.txt: リストファイルが大きすぎます (16 MiB まで)\n"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ComposeToolTest, ListOfExactlyTheBoundIsRead) {
  WriteColors("a.bmp", 5);
  std::string text = "picture a.bmp\n";
  text.resize(16u << 20, '\n');
  WriteText("list.txt", text);
  RunResult r = Run({"--rows", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 2);
}

#ifndef _WIN32  // Windows has no FIFOs in its folders
// A FIFO as the list is read until its writer closes it, past pauses in the writing.
TEST_F(ComposeToolTest, AFifoIsReadUntilItsWriterClosesIt) {
  WriteColors("a.bmp", 5);
  ASSERT_EQ(mkfifo("list.txt", 0600), 0);
  std::thread writer([] {
    // Waits for the composer to open its end (a composer that never does fails the
    // test instead of hanging it), then writes blocking.
    int fd = -1;
    for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
      fd = open("list.txt", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0 || fcntl(fd, F_SETFL, 0) != 0) return;
    for (const std::string part : {"picture a.bmp\n", "gap 3\n"}) {
      if (write(fd, part.data(), part.size()) != static_cast<ssize_t>(part.size())) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    close(fd);
  });
  RunResult r = Run({"--rows", "list.txt"});
  writer.join();
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 3) << r.Out;  // a.bmp, the gap, the free row
}
#endif

TEST_F(ComposeToolTest, UncreatableOutputGivesTheSaveError) {
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp\n");
  RunResult r = Run({"-o", "no-folder/out", "list.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "Error:no-folder/out.bmpを作成できませんでした。\n理由: No such file or directory\n");
  EXPECT_EQ(r.Out, "");
}

// One composition gives both: the result with the typed count in its header, the
// preview with none, as the window's save and preview write them.
TEST_F(ComposeToolTest, SaveAndPreviewTogether) {
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp anim\nanim-colors 5\n");
  RunResult r = Run({"-o", "out.bmp", "--preview", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out, "out.bmpに保存しました。\npreview.bmpに保存しました。\n");
  std::filesystem::rename("preview.bmp", "tool-preview.bmp");

  ASSERT_EQ(List->AddBmp("a.bmp"), "画像を読み込みました。");
  SettingsEditor anim;
  anim.Anim = true;
  Edit(anim);
  AnimColors.SetText("5");
  ASSERT_EQ(List->SaveAs("reference.bmp"), "reference.bmpに保存しました。");
  ASSERT_EQ(List->Preview(), "preview.bmpに保存しました。");
  const std::vector<uint8_t> saved = testbmp::ReadFile("out.bmp");
  ASSERT_EQ(saved.size(), 129078u);
  EXPECT_EQ(saved[50], 251);  // 256 - 5 important colours
  EXPECT_EQ(saved, testbmp::ReadFile("reference.bmp"));
  EXPECT_EQ(testbmp::ReadFile("tool-preview.bmp"), testbmp::ReadFile("preview.bmp"));
}

// The result and the preview are both written before either is put in place: when
// one of them cannot be written, every file that was there is as it was, and no
// temporary file is left.
struct BothCase {
  const char* Label;
  std::string Output;          // the -o argument
  std::function<void()> Make;  // what stands in the way
  std::string Err;
};

class ComposeToolBothTest : public ComposeToolTest, public ::testing::WithParamInterface<BothCase> {};

TEST_P(ComposeToolBothTest, FailureLeavesEveryFileAsItWas) {
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp\n");
  WriteText("out.bmp", "the old result");
  WriteText("preview.bmp", "the old preview");
  GetParam().Make();
  // Every name in the folder with the bytes of the regular files, the composer's
  // captured output left out.
  auto snapshot = [] {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
      if (e.path().parent_path() != "./.run")
        files[e.path().string()] = e.is_regular_file() ? testbmp::ReadFile(e.path().string()) : std::vector<uint8_t>{};
    return files;
  };
  const auto before = snapshot();

  RunResult r = Run({"-o", GetParam().Output, "--preview", "list.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, GetParam().Err);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeToolBothTest,
    ::testing::Values(
        BothCase{"PreviewIsAFolder", "out.bmp",
                 [] {
                   std::filesystem::remove("preview.bmp");
                   std::filesystem::create_directory("preview.bmp");
                 },
                 "Error:preview.bmpを作成できませんでした。\n理由: Is a directory\n"},
#ifndef _WIN32  // Windows has no FIFOs in its folders
        BothCase{"PreviewIsAFifo", "out.bmp",
                 [] {
                   std::filesystem::remove("preview.bmp");
                   mkfifo("preview.bmp", 0666);
                 },
                 "Error:preview.bmpを作成できませんでした。\n理由: 通常のファイルではありません\n"},
#endif
        BothCase{"OutputFolderMissing", "missing/out.bmp", [] {},
                 "Error:missing/out.bmpを作成できませんでした。\n理由: No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- command line

TEST_F(ComposeToolTest, HelpExplainsTheListFile) {
  RunResult r = Run({"--help"});
  EXPECT_EQ(r.Exit, 0);
  for (const char* part : {"--anim-colors=TEXT", "--rows", "--sjis", "--preview", "-o FILE", "--strict", "--version",
                           "--png=FILE", "--frames=PREFIX", "PREFIX-8.png", "--gpl=FILE", "--palette-map=FILE",
                           "picture PATH [transparent=N] [mask=N] [anim]", "gap [N] [anim]", "free", "例",
                           // what the list may be, how quotes hold a name, what an export needs
                           "FIFO", "\\\"", "NUL", "画像の行が要ります", "\"なし\"", "\"250-255, 0-3\"", "N % 16"})
    EXPECT_NE(r.Out.find(part), std::string::npos) << part;
}

struct UsageCase {
  const char* Label;
  std::vector<std::string> Args;
  std::string Problem;  // the first line of the message, after the program's name
};

class ComposeToolUsageTest : public ComposeToolTest, public ::testing::WithParamInterface<UsageCase> {};

// The message names the real problem, points to --help, and nothing is written.
TEST_P(ComposeToolUsageTest, ExitsWithTwo) {
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp\n");
  std::filesystem::create_directory("dir");
  RunResult r = Run(GetParam().Args);
  EXPECT_EQ(r.Exit, 2);
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "mirelu-compose: " + GetParam().Problem);
  EXPECT_NE(r.Err.find("--help"), std::string::npos);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(Dir.List(), (std::vector<std::string>{".run", "a.bmp", "dir", "list.txt"}));
  EXPECT_TRUE(std::filesystem::is_empty("dir"));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeToolUsageTest,
    ::testing::Values(
        UsageCase{"NoList", {"--rows"}, "リストファイルを指定してください"},
        UsageCase{"TwoLists", {"list.txt", "list.txt"}, "リストファイルは1つだけ指定できます"},
        UsageCase{"UnknownOption", {"--fast", "list.txt"}, "不明なオプションです: --fast"},
        UsageCase{"UnknownShortOption", {"-x", "list.txt"}, "不明なオプションです: -x"},
        UsageCase{"OutputWithoutName", {"list.txt", "-o"}, "-o の後に値がありません"},
        UsageCase{"SjisWithoutRows", {"--sjis", "list.txt"}, "--sjis は --rows と一緒に指定します"},
        UsageCase{"ValueForAFlag", {"--rows=yes", "list.txt"}, "不明なオプションです: --rows=yes"},
        UsageCase{"AnimColorsWithoutValue", {"list.txt", "--anim-colors"}, "--anim-colors の後に値がありません"},
        UsageCase{"FramesWithoutPrefix", {"list.txt", "--frames"}, "--frames の後に値がありません"},
        // names whose file part is empty would be saved as a hidden ".bmp"
        UsageCase{"EmptyOutputName", {"-o", "", "list.txt"}, "-o の \"\" にはファイル名がありません"},
        UsageCase{"OutputIsAFolder", {"-o", "dir/", "list.txt"}, "-o の \"dir/\" にはファイル名がありません"},
        UsageCase{"OutputEndsInDotDot", {"--output=dir/..", "list.txt"}, "-o の \"dir/..\" にはファイル名がありません"},
        UsageCase{"EmptyPngName", {"--png=", "list.txt"}, "--png の \"\" にはファイル名がありません"},
        UsageCase{"FramesPrefixIsAFolder", {"--frames", "dir/", "list.txt"},
                  "--frames の \"dir/\" にはファイル名がありません"},
        UsageCase{"GplIsTheCurrentFolder", {"--gpl", ".", "list.txt"}, "--gpl の \".\" にはファイル名がありません"},
        UsageCase{"PaletteMapIsAFolder", {"--palette-map", "dir/", "list.txt"},
                  "--palette-map の \"dir/\" にはファイル名がありません"},
        // without "--", a list named "-x.txt" is taken for options
        UsageCase{"ListNamedLikeAnOption", {"-x.txt"}, "不明なオプションです: -x"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ComposeToolTest, VersionIsShown) {
  RunResult r = Run({"--version"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Out, "mirelu-compose 1.10\n");
}

TEST_F(ComposeToolTest, DoubleDashEndsTheOptions) {
  WriteColors("a.bmp", 5);
  WriteText("-x.txt", "picture a.bmp\n");
  RunResult r = Run({"--rows", "--", "-x.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 2);
  EXPECT_EQ(r.Out.substr(0, 5), "a.bmp");
}

// A standard output that the user asked for (the rows, the help) and that cannot be
// written is a failure, like any other write, and comes before any file is put in
// place: none is created or replaced. The status lines of a save are not worth
// failing it for: the files are saved.
TEST_F(ComposeToolTest, FailedStandardOutputIsAnErrorWhenAskedFor) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  WriteColors("a.bmp", 5);
  WriteText("list.txt", "picture a.bmp\n");
  struct Case {
    std::vector<std::string> Args;
    int Exit;
    std::string Err;
  };
  const std::string failed = "mirelu-compose: 標準出力に書き込めません\n";
  for (const Case& c : {Case{{"--rows", "list.txt"}, 1, failed},
                        Case{{"--rows", "-o", "out.bmp", "--png", "old.png", "list.txt"}, 1, failed},
                        Case{{"--help"}, 1, ""},
                        Case{{"-o", "out.bmp", "--png", "old.png", "--preview", "list.txt"}, 0, ""}}) {
    WriteText("old.png", "the old export");
    RunResult r = Run(c.Args, "", "/dev/full");
    EXPECT_EQ(r.Exit, c.Exit) << c.Args[0];
    EXPECT_EQ(r.Err, c.Err) << c.Args[0];
    if (c.Exit != 0) {
      EXPECT_EQ(Dir.List(), (std::vector<std::string>{".run", "a.bmp", "list.txt", "old.png"})) << c.Args[0];
      EXPECT_EQ(ReadText("old.png"), "the old export");
    } else {
      EXPECT_EQ(Dir.List(), (std::vector<std::string>{".run", "a.bmp", "list.txt", "old.png", "out.bmp", "preview.bmp"}));
      EXPECT_EQ(ReadText("old.png").substr(1, 3), "PNG");
      EXPECT_EQ(testbmp::ReadFile("out.bmp").size(), 129078u);
    }
  }
}

// Relative picture paths are read from the list file's folder; absolute ones and a
// list in the current folder are taken as written.
TEST_F(ComposeToolTest, PicturePathsAreReadFromTheListsFolder) {
  std::filesystem::create_directories("lists/art");
  WriteColors("lists/art/a.bmp", 5, 0x10);
  WriteColors("b.bmp", 7, 0x20);
  WriteColors("c.bmp", 9, 0x30);
  const std::string absolute = (Folder / "c.bmp").string();
  WriteText("lists/list.txt", "picture art/a.bmp\npicture ../b.bmp\npicture \"" + absolute + "\"\n");
  ASSERT_EQ(List->AddBmp(absolute), "画像を読み込みました。");
  ASSERT_EQ(List->AddBmp("lists/../b.bmp"), "画像を読み込みました。");
  ASSERT_EQ(List->AddBmp("lists/art/a.bmp"), "画像を読み込みました。");
  ASSERT_EQ(List->SaveAs("reference.bmp"), "reference.bmpに保存しました。");

  RunResult r = Run({"-o", "out.bmp", "--rows", "lists/list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(testbmp::ReadFile("out.bmp"), testbmp::ReadFile("reference.bmp"));
  std::string rows;
  for (const std::string& row : RowTexts()) rows += RowTextToUtf8(row) + "\n";
  EXPECT_EQ(r.Out, rows + "out.bmpに保存しました。\n");
}

// No output lands on a file the command reads (one of the list's pictures, the list
// file) or on another output, however it is written; nothing is written then.
struct SameFileCase {
  const char* Label;
  std::vector<std::string> Args;  // before the list, art/list.txt
  std::string Err;                // the start of the message
};

class ComposeToolSameFileTest : public ComposeToolTest, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(ComposeToolSameFileTest, IsRefused) {
  // The list lies in a folder of its own, so that its relative paths are read from
  // there: art/a.bmp is its line 2, b.bmp its line 1.
  std::filesystem::create_directory("art");
  WriteColors("art/a.bmp", 5);
  WriteColors("b.bmp", 6);
  WriteText("art/list.txt", "picture ../b.bmp\npicture a.bmp\n");
  std::filesystem::create_hard_link("art/a.bmp", "hard.bmp");
  WriteText("old.png", "an old export");
#ifndef _WIN32
  std::filesystem::create_symlink("art/a.bmp", "link.bmp");
  std::filesystem::create_symlink("b.bmp", "f-4.png");
  std::filesystem::create_symlink("art/a.bmp", "preview.bmp");  // what --preview writes
  std::filesystem::create_symlink("old.png", "old-link.png");
#else  // symbolic links need a privilege on Windows: hard links stand in for them
  std::filesystem::create_hard_link("b.bmp", "f-4.png");
  std::filesystem::create_hard_link("art/a.bmp", "preview.bmp");
#endif
  auto snapshot = [] {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
      if (e.path().parent_path() != "./.run") files[e.path().string()] = e.is_regular_file() ? ReadText(e.path().string()) : "";
    return files;
  };
  const auto before = snapshot();

  std::vector<std::string> args = GetParam().Args;
  args.push_back("art/list.txt");
  RunResult r = Run(args);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err.substr(0, GetParam().Err.size()), GetParam().Err) << r.Err;
  EXPECT_NE(r.Err.find("同じファイルです"), std::string::npos) << r.Err;
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeToolSameFileTest,
    ::testing::Values(
        // -o as written from the current folder, however it names the picture
        SameFileCase{"SamePath", {"-o", "art/a.bmp"}, "art/list.txt:2: art/a.bmp (-o) はリストの画像 art/a.bmp "},
        SameFileCase{"BmpAppended", {"-o", "art/a", "--preview"}, "art/list.txt:2: art/a.bmp (-o)"},
        SameFileCase{"OtherSpelling", {"-o", "./art/../art/a.bmp"}, "art/list.txt:2: "},
#ifndef _WIN32
        SameFileCase{"SymbolicLink", {"-o", "link.bmp"}, "art/list.txt:2: link.bmp (-o)"},
        SameFileCase{"PaletteMap", {"--palette-map", "link.bmp"}, "art/list.txt:2: link.bmp (--palette-map)"},
        SameFileCase{"TwoOutputsThroughALink", {"--png", "old-link.png", "--palette-map", "old.png"},
                     "mirelu-compose: old.png (--palette-map) は old-link.png (--png) と"},
#else
        // either separator, any letter case
        SameFileCase{"Backslash", {"-o", "art\\a.bmp"}, "art/list.txt:2: art\\a.bmp (-o)"},
        SameFileCase{"LetterCase", {"-o", "ART/A.BMP"}, "art/list.txt:2: ART/A.BMP (-o)"},
        SameFileCase{"PaletteMap", {"--palette-map", "hard.bmp"}, "art/list.txt:2: hard.bmp (--palette-map)"},
#endif
        SameFileCase{"HardLink", {"-o", "hard.bmp"}, "art/list.txt:2: hard.bmp (-o)"},
        // every other output as well
        SameFileCase{"Preview", {"--preview"}, "art/list.txt:2: preview.bmp (--preview)"},
        SameFileCase{"Png", {"--png", "b.bmp"}, "art/list.txt:1: b.bmp (--png) はリストの画像 art/../b.bmp "},
        SameFileCase{"OneOfTheFrames", {"--frames", "f"}, "art/list.txt:1: f-4.png (--frames)"},
        SameFileCase{"Gpl", {"--gpl", "hard.bmp"}, "art/list.txt:2: hard.bmp (--gpl)"},
        SameFileCase{"TheListFile", {"--gpl", "art/../art/list.txt"},
                     "mirelu-compose: art/../art/list.txt (--gpl) はリストファイル art/list.txt "},
        // two outputs that name one file, new or already there
        SameFileCase{"TwoOutputsOneNewFile", {"-o", "x.bmp", "--png", "x.bmp"},
                     "mirelu-compose: x.bmp (--png) は x.bmp (-o) と"},
        SameFileCase{"AFrameAndThePng", {"--png", "g-2.png", "--frames", "./g"},
                     "mirelu-compose: ./g-2.png (--frames) は g-2.png (--png) と"}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- warnings

// What the composition says about a list that composes all the same: on standard
// error with the exit code unchanged, or, with --strict, as errors with nothing written.
struct WarningCase {
  const char* Label;
  std::string List;
  std::vector<std::string> Args;  // before "list.txt"
  std::vector<std::string> Warnings;
};

class ComposeToolWarningTest : public ComposeToolTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(ComposeToolWarningTest, WarnsOrWithStrictRefuses) {
  const WarningCase& c = GetParam();
  WriteColors("a.bmp", 5);
  WriteColors("b.bmp", 4);
  WriteText("list.txt", c.List);
  auto lines = [&](const char* kind) {
    std::string text;
    for (const std::string& w : c.Warnings) text += std::string("mirelu-compose: ") + kind + w + "\n";
    return text;
  };
  std::vector<std::string> args = c.Args;
  args.push_back("list.txt");

  RunResult warned = Run(args);
  EXPECT_EQ(warned.Exit, 0);
  EXPECT_EQ(warned.Err, lines("警告: "));
  const bool writes = std::find(args.begin(), args.end(), "-o") != args.end();
  EXPECT_EQ(Exists("out.bmp"), writes);
  EXPECT_TRUE(Exists("preview.bmp"));
  std::filesystem::remove("out.bmp");
  std::filesystem::remove("preview.bmp");

  args.insert(args.begin(), "--strict");
  RunResult strict = Run(args);
  EXPECT_EQ(strict.Exit, c.Warnings.empty() ? 0 : 1);
  EXPECT_EQ(strict.Err, lines("エラー: "));
  EXPECT_EQ(Exists("out.bmp"), writes && c.Warnings.empty());
  EXPECT_EQ(Exists("preview.bmp"), c.Warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeToolWarningTest,
    ::testing::Values(
        // gap 300 and a's 5 colours: the free row takes -49, a lies at 207-211 and the
        // gap's 300 entries wrap round the whole palette
        WarningCase{"Overfull", "gap 300\npicture a.bmp\n", {"-o", "out.bmp", "--preview"},
                    {"総使用色数 305 が256を超えています", "重なるパレット番号: 207-211"}},
        // the free row takes 261 entries, so a finds no room above them and is not painted
        WarningCase{"NegativeGapAndRefusedPicture", "gap -10\npicture a.bmp\n", {"--preview"},
                    {"list.txt:1: 色数が負です (-10)", "重なるパレット番号: 5-9",
                     "list.txt:2: 画像がパレットに入りきらないため描かれません"}},
        WarningCase{"AnimCountDiffers", "picture a.bmp anim\ngap 4\n", {"--anim-colors", "3", "-o", "out.bmp", "--preview"},
                    {"ｱﾆﾒｰｼｮﾝ色数 3 がアニメーションする行の色数の合計 5 と違います"}},
        WarningCase{"AnimCountAbove255", "picture a.bmp\n", {"--anim-colors", "300", "-o", "out.bmp", "--preview"},
                    {"ｱﾆﾒｰｼｮﾝ色数 300 が0から255の範囲外です",
                     "ｱﾆﾒｰｼｮﾝ色数 300 がアニメーションする行の色数の合計 0 と違います"}},
        WarningCase{"AnimCountBelowZero", "picture a.bmp\n", {"--anim-colors", "-1", "-o", "out.bmp", "--preview"},
                    {"ｱﾆﾒｰｼｮﾝ色数 -1 が0から255の範囲外です",
                     "ｱﾆﾒｰｼｮﾝ色数 -1 がアニメーションする行の色数の合計 0 と違います"}},
        // at the edges: a gap of 0 entries, and a palette filled exactly (the free row at 0)
        WarningCase{"GapOfZero", "gap 0\npicture a.bmp\n", {"-o", "out.bmp", "--preview"}, {}},
        WarningCase{"ExactlyFull", "gap 251\npicture a.bmp\n", {"-o", "out.bmp", "--preview"}, {}},
        // one entry over: a single overlapping index is named alone, not as a range
        WarningCase{"OneOver", "gap 252\npicture a.bmp\n", {"-o", "out.bmp", "--preview"},
                    {"総使用色数 257 が256を超えています", "重なるパレット番号: 255"}},
        WarningCase{"AnimCountMatches", "picture a.bmp anim\ngap 4 anim\npicture b.bmp\n",
                    {"--anim-colors", "9", "-o", "out.bmp", "--preview"}, {}},
        // the preview reads no animation count
        WarningCase{"PreviewReadsNoAnimCount", "picture a.bmp anim\n", {"--anim-colors", "3", "--preview"}, {}}),
    [](const auto& info) { return std::string(info.param.Label); });

// The files of real editors come out in the colours other readers decode from them.
class ComposeToolRealFileTest : public ComposeToolTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ComposeToolRealFileTest, SavesTheColoursOtherReadersDecode) {
  WriteText("list.txt", "picture \"" + realbmp::Path(GetParam(), ".bmp") + "\"\n");
  RunResult r = Run({"-o", "out.bmp", "list.txt"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const std::vector<uint8_t> saved = testbmp::ReadFile("out.bmp");
  ASSERT_EQ(saved.size(), 129078u);
  pngread::TRgbImage expected;
  std::string error;
  ASSERT_TRUE(pngread::ReadRgb(realbmp::Path(GetParam(), ".expected.png"), expected, error)) << error;
  const realbmp::TDifference difference =
      realbmp::Compare([&](int x, int y) { return testbmp::SavedColourAt(saved, x, y); },
                       [&](int x, int y) { return expected.ColourAt(x, y); });
  EXPECT_EQ(difference.Count, 0) << difference.First;
}

INSTANTIATE_TEST_SUITE_P(Files, ComposeToolRealFileTest, ::testing::ValuesIn(realbmp::kLoaded),
                         [](const auto& info) { return realbmp::TestName(info.param); });

// Pictures as people make them, BMP and PNG, come out in the colours other readers
// decode from them; the list row gives the clear entry as the transparent index.
class ComposeToolAnyPictureTest : public ComposeToolTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ComposeToolAnyPictureTest, SavesTheColoursOtherReadersDecode) {
  const std::string settings = GetParam() == anypicture::kClearFile ? " transparent=" + std::to_string(anypicture::kClearFileIndex) : "";
  WriteText("list.txt", "picture \"" + anypicture::Path(GetParam()) + "\"" + settings + "\n");
  RunResult r = Run({"-o", "out.bmp", "list.txt"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const std::vector<uint8_t> saved = testbmp::ReadFile("out.bmp");
  ASSERT_EQ(saved.size(), 129078u);
  pngread::TRgbImage expected;
  std::string error;
  ASSERT_TRUE(pngread::ReadRgb(anypicture::ExpectedPath(GetParam()), expected, error)) << error;
  const realbmp::TDifference difference =
      realbmp::Compare([&](int x, int y) { return testbmp::SavedColourAt(saved, x, y); },
                       [&](int x, int y) { return expected.ColourAt(x, y); });
  EXPECT_EQ(difference.Count, 0) << difference.First;
}

INSTANTIATE_TEST_SUITE_P(Files, ComposeToolAnyPictureTest, ::testing::ValuesIn(anypicture::kLoaded),
                         [](const auto& info) { return realbmp::TestName(info.param); });

TEST_F(ComposeToolTest, FullColourPictureIsRefusedWithTheWayToReduceIt) {
  WriteText("list.txt", "picture \"" + anypicture::Path(anypicture::kFullColour[0]) + "\"\n");
  RunResult r = Run({"-o", "out.bmp", "list.txt"});
  EXPECT_NE(r.Exit, 0);
  EXPECT_EQ(r.Err, "list.txt:1: Error!!256色を超える画像です。リストの行に colors=256 を付けると減色して読み込みます\n");
  EXPECT_FALSE(std::filesystem::exists("out.bmp"));
}

// A picture whose file ends early is composed as far as it goes, and named on
// standard error with the line of its row.
TEST_F(ComposeToolTest, PictureThatEndsEarlyIsNamed) {
  testbmp::Fields cut = testbmp::Cycling({1, 2});
  cut.pixels.resize(1000);
  ASSERT_TRUE(testbmp::WriteFile("cut.bmp", testbmp::Build(cut)));
  ASSERT_TRUE(testbmp::WriteFile("whole.bmp", testbmp::Build(testbmp::Cycling({1, 2}))));
  WriteText("list.txt", "picture whole.bmp\ngap 3\npicture cut.bmp\n");
  RunResult r = Run({"-o", "out.bmp", "list.txt"});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Err, "list.txt:3: cut.bmp は途中で終わっています\n");
  EXPECT_TRUE(std::filesystem::exists("out.bmp"));
}

// Full-colour pictures with a colour limit compose as the window composes the same
// list, to the same bytes every time.
TEST_F(ComposeToolTest, ReducedPicturesComposeAsTheListDoes) {
  const std::string fixtures = std::string(MIRELU_FIXTURES) + "/any-picture/";
  WriteText("list.txt", "picture \"" + fixtures + "fullcolour-rgba.png\" colors=16 mask=9\n" +
                            "picture \"" + fixtures + "fullcolour-24bit.bmp\" colors=24 dither mask=6\n");
  const TListFileResult opened = OpenListFile(*List, "list.txt");
  ASSERT_TRUE(opened.Done) << opened.Status;
  ASSERT_EQ(List->SaveAs("reference.bmp"), "reference.bmpに保存しました。");
  // 15 colours and a transparent entry, then 24 colours.
  EXPECT_EQ(Total.GetText(), "39");

  RunResult r = Run({"-o", "out.bmp", "list.txt"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(testbmp::ReadFile("out.bmp"), testbmp::ReadFile("reference.bmp"));
  RunResult again = Run({"-o", "again.bmp", "list.txt"});
  ASSERT_EQ(again.Exit, 0) << again.Err;
  EXPECT_EQ(testbmp::ReadFile("again.bmp"), testbmp::ReadFile("out.bmp"));

  // Without the limit the same file is refused, as before.
  WriteText("plain.txt", "picture \"" + fixtures + "fullcolour-24bit.bmp\"\n");
  RunResult plain = Run({"-o", "plain.bmp", "plain.txt"});
  EXPECT_EQ(plain.Exit, 1);
  EXPECT_NE(plain.Err.find("plain.txt:1: "), std::string::npos) << plain.Err;
}

}  // namespace
