// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// mirelu-compose: builds the start-up picture from a list file, as the main window
// would from the same rows.
#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "itemlist/ListBuilder.h"
#include "itemlist/ListFile.h"
#include "itemlist/ListOutputs.h"
#include "itemlist/MemoryControls.h"
#include "itemlist/OutputCheck.h"
#include "itemlist/PaletteLayout.h"
#include "itemlist/PaletteView.h"
#include "itemlist/uListObj.h"
#include "picture/Animation.h"
#include "picture/u256bmp.h"
#include "platform/console.h"
#include "platform/fileext.h"
#include "platform/fileio.h"
#include "platform/memory.h"
#include "tools/Composer.h"

namespace {

// Standard output and standard error are written through the C library's streams,
// which the C++ streams would only wrap: setting those up at start (a locale and its
// facets) cost more than composing a short list.
void Put(std::FILE* Stream, std::initializer_list<std::string_view> Parts) {
  for (std::string_view part : Parts) std::fwrite(part.data(), 1, part.size(), Stream);
}
void Out(std::initializer_list<std::string_view> Parts) { Put(stdout, Parts); }
void Err(std::initializer_list<std::string_view> Parts) { Put(stderr, Parts); }

// Flushes standard output: false when it could not be written.
bool FlushedOut() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

constexpr const char* kHelp = R"(使い方: mirelu-compose [オプション] LIST

リストファイル LIST から起動画面 (320 x 400, 256色 BMP) を作ります。行の並び、
色数の数え方、パレットの割り当て、合成と保存はメインウィンドウと同じです。
LIST が "-" なら標準入力から読みます。LIST が FIFO (名前付きパイプ) なら、
書き込む側が閉じるまで待って読みます。

オプション:
  -o FILE, --output=FILE
                      合成して FILE に保存します (保存ボタンと同じ)。拡張子が .bmp
                      (大文字小文字は問いません) でなければ ".bmp" を付けます。
                      成功すると状態テキストを標準出力に出します。
  --anim-colors=TEXT  ｱﾆﾒｰｼｮﾝ色数の欄に入力するテキスト (既定はリストの anim-colors
                      の数、その行がなければ "0")。-o と --gpl のときだけ整数に
                      変換されます。
  --preview           合成して現在のフォルダに preview.bmp を書きます (プレビュー
                      と同じ。画像行がなくても書き、ｱﾆﾒｰｼｮﾝ色数は読みません)。
  --png=FILE          合成した画像をそのままのパレットと番号で PNG (256色) に書きます。
  --frames=PREFIX     2 × 2 の各画素のコマ (160 x 200) を PREFIX-1.png, PREFIX-2.png,
                      PREFIX-4.png, PREFIX-8.png に書きます。
  --gpl=FILE          パレットを番号順に GIMP パレットとして書きます。各行の範囲と
                      アニメーションの範囲はコメントに書きます (ｱﾆﾒｰｼｮﾝ色数を読みます)。
                      範囲は "最初-最後" で、255 を越える範囲は 0 に戻って続き
                      ("250-255, 0-3")、色数が 0 以下の行は "なし" です。
  --palette-map=FILE  16 x 16 のパレットの地図を PNG (256 x 256) に書きます。番号 N
                      の色は左から N % 16、上から N / 16 番目の 16 x 16 のマスです。
  --rows              各行のテキストを上の行から1行ずつ UTF-8 で出力します。
  --sjis              --rows と一緒に: 行テキストを Shift-JIS のバイトのまま出力します。
  --strict            警告をエラーにします (終了コード 1、何も書きません)。
  --help              この説明を出して終わります。
  --version           版を出して終わります。
  --                  オプションの終わり ("-" で始まる名前のリストに)。
  -o も --preview も --rows もなければ、リストを読んで確かめるだけです。
  -o と書き出し (--png, --frames, --gpl, --palette-map) には画像の行が要ります。
  画像の行がなければ何も書かず、終了コード 1 で終わります。
  FILE と PREFIX にはファイル名が要ります ("" や "dir/" は使えません)。
  書くファイルのどれかが、リストの画像かリストファイルと同じファイルなら (別の名前、
  "..", シンボリックリンク、ハードリンクでも)、また2つの出力が同じファイルなら、
  何も書きません。
  書くファイルはすべて書き終えてから入れ替えます。状態テキストは入れ替える前に
  標準出力に出します (書けなくても保存は続けます)。--rows の行テキストを標準出力に
  書けなければ、どのファイルも入れ替えません。どれかが書けなければ、どのファイルも
  元のままです。システムが元のファイルを戻させないときは、新しくなった出力と、
  元のファイルを残した名前 (NAME.old-XXXXXX) を標準エラーに出します。

リストファイル (UTF-8、1行に1行分、一番上の行が最初):
  anim-colors N
      ｱﾆﾒｰｼｮﾝ色数 (1回まで、どこに書いても同じ)。--anim-colors が優先します。
  picture PATH [transparent=N] [mask=N] [anim] [colors=N] [dither]
      画像の行。画像は 320 x 400、256色以下の BMP (1/2/4/8 ビット、無圧縮、RLE4、
      RLE8) か PNG (パレットまたはグレー) で、形式は名前でなく中身で決まります。
      途中で終わっているファイルも読み込み、そのことを標準エラーに出します。
      PATH に空白 (タブを含む) があるか、PATH が " で始まるときは "..."
      で囲みます。囲んだ中では \" が "、\\ が \ を表し、ほかの \ はそのままです。
      相対パスはリストファイルのあるフォルダから読みます (リストが現在のフォルダに
      あれば、行のファイル名は書いたとおりの PATH です)。transparent= がなければ
      透明色なし (256)、mask= がなければ 15 (全ピクセル)、anim がなければ静止。
      N は10進数で、負の数も書けます。
      colors=N (1～256) があれば、読むときに N 色以下に減らします。フルカラーの
      PNG や 16/24/32 ビットの BMP も読めます。N 色以下のインデックス画像はその
      まま使います。色は mask= の描くピクセルのうち不透明なものから選び、
      アルファが半分未満のピクセルは専用の1色 (その行の透明色) になります。
      dither (colors= と一緒に) は誤差をコマ (2 × 2 の同じ位置の画素) の中に
      拡散します。
  gap [N] [anim]
      隙間の行。N は隙間の色数 (既定 1、0 や負の数も可)。
  free
      空き色の行 (1回まで)。書かなければ最後の行になります。
  空行と "#" で始まる行は読み飛ばします。NUL 文字 (バイト 0) のある行は誤りです。

例 (list.txt):
  # 一番上の行がいちばん手前に描かれます
  picture chara.bmp transparent=0 mask=15 anim
  gap 4 anim
  picture "back ground.bmp"
  picture "say \"hi\".bmp"
  free

  mirelu-compose --anim-colors 16 -o start.bmp list.txt

警告 (標準エラーに出し、終了コードは変えません。--strict ではエラー):
  総使用色数が256を超えるか色数が負の行があり、パレット番号が重なるとき (重なる
  番号を示します)。パレットに入りきらず描かれない画像があるとき。-o で、ｱﾆﾒｰｼｮﾝ
  色数が0から255の範囲外か、アニメーションする行の色数の合計と違うとき。
  色数がちょうど256のときと、色数 0 の隙間は警告しません。

終了コード:
  0  成功
  1  失敗: リストが読めない (フォルダ、16 MiB を超える、UTF-8 でない)、行の書き方が
     違う、画像が検査に通らない、数が整数でない、画像行がない (-o と書き出し)、
     出力がリストの画像かリストファイルかほかの出力と同じ、ファイルを作成できない、
     --rows の行テキストを標準出力に書けない、--strict で警告がある。
     メッセージは標準エラーに出し (リストの誤りはファイル名と行番号付き)、何も
     書きません。
  2  コマンドラインの誤り (不明なオプション、値のないオプション、ファイル名のない
     FILE や PREFIX)
)";

struct TOptions {
  std::optional<std::string> AnimColors;  // the list's anim-colors, else "0", when not given
  bool Rows = false;
  bool Sjis = false;
  bool Preview = false;
  bool Strict = false;
  std::optional<std::string> Output;
  std::optional<std::string> Png, Frames, Gpl, PaletteMap;
  std::string List;

  TOutputNames Names() const {
    TOutputNames names;
    if (Output) names.Result = BmpSaveName(*Output);
    names.Preview = Preview;
    names.Png = Png;
    names.Frames = Frames;
    names.Gpl = Gpl;
    names.PaletteMap = PaletteMap;
    return names;
  }
};

// Whether Path names a file, not a folder: its part after the last "/" is neither
// empty nor "." or "..".
bool HasFileName(const std::string& Path) {
  const std::string name = ExtractFileName(Path);
  return !name.empty() && name != "." && name != "..";
}

int UsageError(const std::string& text) {
  Err({kProgram, ": ", text, "\n詳しくは ", kProgram, " --help を見てください\n"});
  return kExitUsage;
}

// Fills Options from the command line. False when the program is done (help or
// version shown, or a usage error), with its exit code in Exit.
bool ParseOptions(int argc, char** argv, TOptions& Options, int& Exit) {
  enum : int { kAnimColors = 256, kRows, kSjis, kPreview, kStrict, kHelpOption, kVersion, kPng, kFrames, kGpl, kMap };
  static const option longOptions[] = {
      {"output", required_argument, nullptr, 'o'},       {"anim-colors", required_argument, nullptr, kAnimColors},
      {"rows", no_argument, nullptr, kRows},             {"sjis", no_argument, nullptr, kSjis},
      {"preview", no_argument, nullptr, kPreview},       {"strict", no_argument, nullptr, kStrict},
      {"help", no_argument, nullptr, kHelpOption},       {"version", no_argument, nullptr, kVersion},
      {"png", required_argument, nullptr, kPng},         {"frames", required_argument, nullptr, kFrames},
      {"gpl", required_argument, nullptr, kGpl},         {"palette-map", required_argument, nullptr, kMap},
      {nullptr, 0, nullptr, 0}};
  opterr = 0;  // the messages are ours
  int option;
  while ((option = getopt_long(argc, argv, ":o:h", longOptions, nullptr)) != -1) {
    switch (option) {
      case 'o':
        Options.Output = optarg;
        break;
      case kAnimColors:
        Options.AnimColors = optarg;
        break;
      case kRows:
        Options.Rows = true;
        break;
      case kSjis:
        Options.Sjis = true;
        break;
      case kPreview:
        Options.Preview = true;
        break;
      case kStrict:
        Options.Strict = true;
        break;
      case kPng:
        Options.Png = optarg;
        break;
      case kFrames:
        Options.Frames = optarg;
        break;
      case kGpl:
        Options.Gpl = optarg;
        break;
      case kMap:
        Options.PaletteMap = optarg;
        break;
      case 'h':
      case kHelpOption:
        Out({kHelp});
        Exit = FlushedOut() ? kExitOk : kExitFailed;
        return false;
      case kVersion:
        Out({kProgram, " ", MIRELU_VERSION, "\n"});
        Exit = FlushedOut() ? kExitOk : kExitFailed;
        return false;
      case ':':
        // Some getopt_long report a value given to a flag ("--rows=yes") here too.
        if (const std::string given = argv[optind - 1]; given.rfind("--", 0) != 0 || given.find('=') == given.npos) {
          Exit = UsageError(given + " の後に値がありません");
          return false;
        }
        [[fallthrough]];
      default: {  // an unknown option, or a value given to one that takes none
        const bool shortOption = optopt > 0 && optopt < 128;
        Exit = UsageError("不明なオプションです: " +
                          (shortOption ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1])));
        return false;
      }
    }
  }
  const int positional = argc - optind;
  if (positional != 1) {
    Exit = UsageError(positional == 0 ? "リストファイルを指定してください" : "リストファイルは1つだけ指定できます");
    return false;
  }
  if (Options.Sjis && !Options.Rows) {
    Exit = UsageError("--sjis は --rows と一緒に指定します");
    return false;
  }
  const std::pair<const char*, const std::optional<std::string>*> named[] = {
      {"-o", &Options.Output},  {"--png", &Options.Png}, {"--frames", &Options.Frames},
      {"--gpl", &Options.Gpl}, {"--palette-map", &Options.PaletteMap}};
  for (const auto& [option, value] : named) {
    if (*value && !HasFileName(**value)) {
      Exit = UsageError(std::string(option) + " の \"" + **value + "\" にはファイル名がありません");
      return false;
    }
  }
  Options.List = argv[optind];
  return true;
}

// Reads the list file (or standard input for "-"); false after saying why not.
bool ReadList(const std::string& Path, std::string& Text) {
  TFileBytes bytes;
  const TReadResult read = ReadInputBytes(Path, kMaxListFileBytes, bytes);
  std::string problem;
  if (read.Status == TReadStatus::NotAFile)
    problem = "フォルダです。リストファイルを指定してください";
  else if (read.Status != TReadStatus::Read)
    problem = std::string("リストファイルを読み込めません (") + std::strerror(read.Errno) + ")";
  else if (read.Cut)
    problem = "リストファイルが大きすぎます (16 MiB まで)";
  if (!problem.empty()) {
    Err({Path, ": ", problem, "\n"});
    return false;
  }
  Text.assign(bytes.begin(), bytes.end());
  return true;
}

// Palette indices as ranges: "0-43, 200".
std::string IndexRanges(const std::vector<int>& Indices) {
  std::string text;
  for (size_t i = 0; i < Indices.size();) {
    size_t end = i;
    while (end + 1 < Indices.size() && Indices[end + 1] == Indices[end] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(Indices[i]);
    if (end > i) text += "-" + std::to_string(Indices[end]);
    i = end + 1;
  }
  return text;
}

// What the composition says about the list: the palette overfull or a count
// negative, with the entries that overlap; pictures the merge refused; a typed
// animation count (Typed, when -o reads one: an integer) that does not fit the
// animated rows.
// Lines holds the list file's line of every row, top first (0 for the free row
// the file does not write).
std::vector<std::string> Warnings(const TPaletteLayout& Layout, const std::vector<int>& Lines, const std::string& List,
                                  const TTypedAnimCount* Typed) {
  std::vector<std::string> warnings;
  auto at = [&](int row) { return List + ":" + std::to_string(Lines[static_cast<size_t>(row)]) + ": "; };
  for (int row : Layout.NegativeRows()) {
    if (row == Layout.RestRow)
      warnings.push_back("総使用色数 " + std::to_string(Layout.RowsTotal()) + " が256を超えています");
    else
      warnings.push_back(at(row) + "色数が負です (" + std::to_string(Layout.Rows[static_cast<size_t>(row)].Count) + ")");
  }
  // Ranges overlap only where a count is negative (an over-full list leaves the free
  // row negative).
  const std::vector<int> overlaps = Layout.Overlaps();
  if (!overlaps.empty()) warnings.push_back("重なるパレット番号: " + IndexRanges(overlaps));
  for (int row : Layout.RefusedRows()) warnings.push_back(at(row) + "画像がパレットに入りきらないため描かれません");
  if (Typed) {
    const std::string typed = "ｱﾆﾒｰｼｮﾝ色数 " + std::to_string(Typed->Value);
    if (!IsPaletteIndex(Typed->Value)) warnings.push_back(typed + " が0から255の範囲外です");
    if (Typed->Value != Layout.AnimTotal)
      warnings.push_back(typed + " がアニメーションする行の色数の合計 " + std::to_string(Layout.AnimTotal) + " と違います");
  }
  return warnings;
}

// A picture whose file ended early loads as far as it goes; each is named once, on
// the line of its row.
void ReportEndedEarly(const TItemListObject& List, const std::vector<int>& Lines, const std::string& ListPath) {
  for (int i = 0; i < List.ListBox.Count(); ++i)
    if (const auto* picture = dynamic_cast<const TBmpItemObject*>(List.ListBox.Object(i)); picture && picture->Bmp->EndedEarly)
      Err({LineText(ListPath, Lines[static_cast<size_t>(i)], EndedEarlyText(picture->GetFileName())), "\n"});
}

// A save that failed: the status text and, on a second line, the reason.
void ReportSaveFailure(const std::string& Name, const TSaveResult& Result) {
  Err({SaveResultText(Result, Name), "\n"});
  const std::string reason = SaveFailureReason(Result);
  if (!reason.empty()) Err({"理由: ", reason, "\n"});
}

// Standard output that the user asked for (Asked: the rows) and that could not be
// written, or that the program was started without: true after saying so. The
// status lines alone are not worth failing a save for.
bool StandardOutputFailed(bool Asked, bool Closed) {
  if (!Asked) return false;
  if (FlushedOut() && !Closed) return false;
  Err({kProgram, ": 標準出力に書き込めません\n"});
  return true;
}

// A commit that failed: which outputs now hold new files, where the old bytes of
// those that replaced a file are kept, and that every other output is as it was.
void ReportCommitFailure(const TSafeSaveSet& Saves) {
  ReportSaveFailure(Saves.Failed()->Target(), Saves.Failed()->Result());
  bool anyNew = false;
  for (const auto& save : Saves.Saves()) {
    if (!save->TargetIsNew()) continue;
    anyNew = true;
    Err({kProgram, ": ", NotPutBackText(save->Target(), save->KeptOld()), "\n"});
  }
  Err({kProgram, anyNew ? ": ほかの出力ファイルは元のままです。\n" : ": どの出力ファイルも元のままです。\n"});
}

// The option that names an output.
const char* OptionOf(TOutputKind Kind) {
  switch (Kind) {
    case TOutputKind::Result:
      return "-o";
    case TOutputKind::Preview:
      return "--preview";
    case TOutputKind::Png:
      return "--png";
    case TOutputKind::Frame:
      return "--frames";
    case TOutputKind::Gpl:
      return "--gpl";
    case TOutputKind::PaletteMap:
      return "--palette-map";
  }
  return "";
}

// An output named with its option: "x.png (--png)".
std::string OutputText(const TOutputFile& File) { return File.Path + " (" + OptionOf(File.Kind) + ")"; }

// Refuses outputs that would land on a picture of the list, on the list file or on
// another output; true after saying which. Lines holds the list file's line of
// every row.
bool OutputsClash(TItemListObject& List, const std::vector<TOutputFile>& Files, const std::string& ListPath,
                  const std::vector<int>& Lines) {
  TOutputCheck check(List, ListPath == "-" ? std::string() : ListPath);
  bool clashed = false;
  for (const TOutputFile& file : Files) {
    const TOutputClash clash = check.Add(file.Path);
    switch (clash.Kind) {
      case TOutputClash::TKind::None:
        continue;
      case TOutputClash::TKind::Picture: {
        const auto* picture = dynamic_cast<const TBmpItemObject*>(List.ListBox.Object(clash.Row));
        Err({LineText(ListPath, Lines[static_cast<size_t>(clash.Row)],
                      OutputText(file) + " はリストの画像 " + picture->GetFileName() + " と同じファイルです。上書きしません"),
             "\n"});
        break;
      }
      case TOutputClash::TKind::ListFile:
        Err({kProgram, ": ", OutputText(file), " はリストファイル ", ListPath, " と同じファイルです。上書きしません\n"});
        break;
      case TOutputClash::TKind::Output:
        Err({kProgram, ": ", OutputText(file), " は ", OutputText(Files[clash.Output]),
             " と同じファイルです。1つのファイルには1つしか書きません\n"});
        break;
    }
    clashed = true;
  }
  return clashed;
}

// Says why the outputs cannot be made.
void ReportOutputsFailure(const TOutputsResult& Result, const TTypedAnimCount& AnimCount) {
  switch (Result.Code) {
    case TOutputsResult::TCode::Written:
      break;
    case TOutputsResult::TCode::NoPicture:
      Err({kProgram, ": ", OptionOf(Result.Kind), ": 画像の行がないので書けません\n"});
      break;
    case TOutputsResult::TCode::AnimCountNotInteger:
      Err({kProgram, ": --anim-colors: ", AnimCount.Error, "\n"});
      break;
    case TOutputsResult::TCode::CannotWrite:
      ReportSaveFailure(Result.Path, Result.Save);
      break;
  }
}

// What the composer is doing, for a message when its memory runs out.
const char* gDoing = "起動";

int Compose(int argc, char** argv, TClosedStreams closed) {
  TOptions options;
  int exitCode = kExitOk;
  if (!ParseOptions(argc, argv, options, exitCode)) return exitCode;
  gDoing = "リストの読み込み";

  std::string text;
  if (!ReadList(options.List, text)) return kExitFailed;
  TListFile file;
  if (!file.Parse(text)) {
    Err({options.List, ":", std::to_string(file.ErrorLine), ": ", file.Error, "\n"});
    return kExitFailed;
  }
  // Relative picture paths are read from the list file's folder.
  const std::string folder = options.List == "-" ? std::string() : ListFolder(options.List);

  // The text typed into the animation colour box.
  const std::string typedAnimColors =
      options.AnimColors.value_or(file.AnimColors ? std::to_string(*file.AnimColors) : "0");

  TMemoryListBox listBox;
  TMemoryEdit numColors("0");
  TMemoryEdit numAnimColors(typedAnimColors);
  TMemoryImage image;
  TItemListObject list(listBox, numColors, numAnimColors, image);
  gDoing = "画像の読み込み";
  std::vector<TPictureFailure> failures = BuildList(list, file.Rows, folder);
  for (const auto& failure : failures) Err({LineText(options.List, failure.Line, failure.Text), "\n"});
  if (!failures.empty()) return kExitFailed;

  // Every row in the list box came from a line of the file, the free row from its
  // own line or, when the file has none, last.
  std::vector<int> lines;
  for (const TListRow& row : file.Rows) lines.push_back(row.Line);
  if (static_cast<int>(lines.size()) < listBox.Count()) lines.push_back(0);
  ReportEndedEarly(list, lines, options.List);

  const TOutputNames names = options.Names();
  if (OutputsClash(list, names.Files(), options.List, lines)) return kExitFailed;

  // One composition gives the result, the preview, the exports and the warnings.
  gDoing = "合成";
  TListOutputs outputs(list, names, typedAnimColors);
  if (const TOutputsResult check = outputs.Check(); !check.Written()) {
    ReportOutputsFailure(check, outputs.AnimCount());
    return kExitFailed;
  }
  // The result alone reads the typed count into its header.
  const TTypedAnimCount* typed = names.Result ? &outputs.AnimCount() : nullptr;
  const std::vector<std::string> warnings = Warnings(outputs.View().Layout, lines, options.List, typed);
  for (const std::string& warning : warnings)
    Err({kProgram, ": ", options.Strict ? "エラー: " : "警告: ", warning, "\n"});
  if (options.Strict && !warnings.empty()) return kExitFailed;

  if (options.Rows) {
    for (int i = 0; i < listBox.Count(); ++i)
      Out({options.Sjis ? listBox.Text(i) : RowTextToUtf8(listBox.Text(i)), "\n"});
  }

  // Every file is written beside its target before any is put in place, and standard
  // output is written before that, so that a failure of either leaves every file as
  // it was.
  gDoing = "出力ファイルの書き込み";
  TSafeSaveSet saves;
  if (const TOutputsResult written = outputs.Write(saves); !written.Written()) {
    ReportOutputsFailure(written, outputs.AnimCount());
    return kExitFailed;
  }
  const TSaveResult saved{TSaveStatus::Saved, 0};
  for (const auto& save : saves.Saves()) Out({SaveResultText(saved, save->Target()), "\n"});
  if (StandardOutputFailed(options.Rows, closed.Output)) return kExitFailed;
  if (!saves.Commit()) {
    // The lines above named every file before the commit: say which are not new.
    ReportCommitFailure(saves);
    return kExitFailed;
  }
  // In place, but the folder could not be flushed: said once the commit knows it.
  for (const auto& save : saves.Saves())
    if (save->Result().Status != TSaveStatus::Saved) Err({SaveResultText(save->Result(), save->Target()), "\n"});
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const TClosedStreams closed = OpenStandardStreams();
  KeepFreedMemory();
  UseBinaryStandardStreams();
  IgnoreFileSizeSignal();
  try {
    return Compose(argc, argv, closed);
  } catch (const std::bad_alloc&) {
    // Every file written so far went with the saves that were unwound.
    Err({kProgram, ": メモリが足りません (", gDoing, ")。何も書いていません\n"});
    return kExitFailed;
  }
}
