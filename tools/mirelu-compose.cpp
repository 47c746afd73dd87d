// mirelu-compose: builds the start-up picture from a list file, as the main window
// would from the same rows.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "itemlist/ListBuilder.h"
#include "itemlist/ListFile.h"
#include "itemlist/MemoryControls.h"
#include "itemlist/uListObj.h"
#include "picture/u256bmp.h"
#include "platform/strtoint.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the list, a picture, a number or a write failed
constexpr int kExitUsage = 2;   // the command line itself is wrong

constexpr const char* kProgram = "mirelu-compose";

constexpr const char* kHelp = R"(使い方: mirelu-compose [--anim-colors TEXT] [--rows] [--sjis] [--preview] [-o FILE] LIST

リストファイル LIST から起動画面 (320 x 400, 256色 BMP) を作ります。行の並び、
色数の数え方、パレットの割り当て、合成と保存はメインウィンドウと同じです。

オプション:
  -o FILE             合成して FILE に保存します (保存ボタンと同じ)。拡張子が .bmp
                      (大文字小文字は問いません) でなければ ".bmp" を付けます。
                      成功すると状態テキストを標準出力に出します。
  --anim-colors TEXT  ｱﾆﾒｰｼｮﾝ色数の欄に入力するテキスト (既定はリストの anim-colors
                      の数、その行がなければ "0")。-o で画像行があるときだけ整数に
                      変換されます。
  --preview           合成して現在のフォルダに preview.bmp を書きます (プレビュー
                      と同じ。画像行がなくても書き、ｱﾆﾒｰｼｮﾝ色数は読みません)。
  --rows              各行のテキストを上の行から1行ずつ UTF-8 で出力します。
  --sjis              --rows と一緒に: 行テキストを Shift-JIS のバイトのまま出力します。
  --help              この説明を出して終わります。
  -o も --preview も --rows もなければ、リストを読んで確かめるだけです。

リストファイル (UTF-8、1行に1行分、一番上の行が最初):
  anim-colors N
      ｱﾆﾒｰｼｮﾝ色数 (1回まで、どこに書いても同じ)。--anim-colors が優先します。
  picture PATH [transparent=N] [mask=N] [anim]
      画像の行。PATH に空白があれば "..." で囲みます。相対パスは現在のフォルダ
      から読み、行のファイル名は書いたとおりの PATH です。transparent= がなければ
      透明色なし (256)、mask= がなければ 15 (全ピクセル)、anim がなければ静止。
      N は10進数で、負の数も書けます。
  gap [N] [anim]
      隙間の行。N は隙間の色数 (既定 1、0 や負の数も可)。
  free
      空き色の行 (1回まで)。書かなければ最後の行になります。
  空行と "#" で始まる行は読み飛ばします。

例 (list.txt):
  # 一番上の行がいちばん手前に描かれます
  picture chara.bmp transparent=0 mask=15 anim
  gap 4 anim
  picture "back ground.bmp"
  free

  mirelu-compose --anim-colors 16 -o start.bmp list.txt

終了コード:
  0  成功
  1  失敗: リストが読めない、行の書き方が違う、画像が検査に通らない、数が整数で
     ない、画像行がない (-o)、ファイルを作成できない。メッセージは標準エラーに
     出し (リストの誤りはファイル名と行番号付き)、何も書きません。
  2  コマンドラインの誤り
)";

struct TOptions {
  std::optional<std::string> AnimColors;  // the list's anim-colors, else "0", when not given
  bool Rows = false;
  bool Sjis = false;
  bool Preview = false;
  std::optional<std::string> Output;
  std::string List;
};

int UsageError(const std::string& text) {
  std::cerr << kProgram << ": " << text << "\n詳しくは " << kProgram << " --help を見てください\n";
  return kExitUsage;
}

// Fills Options from the command line. False when the program is done (help shown
// or a usage error), with its exit code in Exit.
bool ParseOptions(int argc, char** argv, TOptions& Options, int& Exit) {
  std::vector<std::string> positional;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      Exit = kExitOk;
      return false;
    } else if (arg == "--rows") {
      Options.Rows = true;
    } else if (arg == "--sjis") {
      Options.Sjis = true;
    } else if (arg == "--preview") {
      Options.Preview = true;
    } else if (arg == "-o" || arg == "--anim-colors") {
      if (i + 1 >= argc) {
        Exit = UsageError(arg + " の後に値がありません");
        return false;
      }
      std::string value = argv[++i];
      if (arg == "-o")
        Options.Output = value;
      else
        Options.AnimColors = value;
    } else {
      Exit = UsageError("不明なオプションです: " + arg);
      return false;
    }
  }
  if (positional.size() != 1) {
    Exit = UsageError(positional.empty() ? "リストファイルを指定してください" : "リストファイルは1つだけ指定できます");
    return false;
  }
  if (Options.Sjis && !Options.Rows) {
    Exit = UsageError("--sjis は --rows と一緒に指定します");
    return false;
  }
  Options.List = positional[0];
  return true;
}

bool ReadWholeFile(const std::string& Path, std::string& Text) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  Text = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  int exitCode = kExitOk;
  if (!ParseOptions(argc, argv, options, exitCode)) return exitCode;

  std::string text;
  if (!ReadWholeFile(options.List, text)) {
    std::cerr << options.List << ": リストファイルを読み込めません\n";
    return kExitFailed;
  }
  TListFile file;
  if (!file.Parse(text)) {
    std::cerr << options.List << ":" << file.ErrorLine << ": " << file.Error << "\n";
    return kExitFailed;
  }

  TMemoryListBox listBox;
  TMemoryEdit numColors("0");
  TMemoryEdit numAnimColors(options.AnimColors.value_or(file.AnimColors ? std::to_string(*file.AnimColors) : "0"));
  TMemoryImage image;
  TItemListObject list(listBox, numColors, numAnimColors, image);
  std::vector<TListFailure> failures = BuildList(list, file.Rows);
  for (const auto& failure : failures) std::cerr << options.List << ":" << failure.Line << ": " << failure.Text << "\n";
  if (!failures.empty()) return kExitFailed;

  if (options.Rows) {
    for (int i = 0; i < listBox.Count(); ++i)
      std::cout << (options.Sjis ? listBox.Text(i) : RowTextToUtf8(listBox.Text(i))) << "\n";
  }

  // Status texts are shown once every requested file has been written.
  std::vector<std::string> statuses;
  std::optional<std::string> saved;
  if (options.Output) {
    const std::string name = BmpSaveName(*options.Output);
    TOutputResult result;
    try {
      result = list.SaveComposite(name);
    } catch (const EConvertError& e) {
      std::cerr << kProgram << ": --anim-colors: " << e.what() << "\n";
      return kExitFailed;
    }
    if (!result.Written()) {
      std::cerr << result.Status << "\n";
      return kExitFailed;
    }
    statuses.push_back(result.Status);
    saved = name;
  }

  if (options.Preview) {
    TOutputResult result = list.SavePreview();
    if (!result.Written()) {
      std::cerr << result.Status << "\n";
      // Nothing stays written when the command fails.
      if (saved) std::remove(saved->c_str());
      return kExitFailed;
    }
    statuses.push_back(result.Status);
  }
  for (const std::string& status : statuses) std::cout << status << "\n";
  return kExitOk;
}
