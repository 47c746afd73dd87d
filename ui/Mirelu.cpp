// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program. The options that only answer (help, version) are read first, before
// anything of the window system exists, so that they need no display; otherwise
// start-up, the main window and the item settings dialogs, then the event loop
// until the main window is closed (ui/Startup.cpp).
#include <iostream>
#include <string_view>

#include "platform/fileio.h"
#include "ui/Startup.h"

namespace {

constexpr const char* kProgram = "mirelu";

constexpr const char* kHelp = R"(使い方: mirelu [オプション] [FILE...]

起動4ｺﾏｱﾆﾒ作成支援 Mirelu のウィンドウを開きます。パレットアニメーション用の
起動画像 (320 x 400, 256色 BMP) を作ります。

FILE は順に読みます。名前が .bmp か .png で終わるファイル (大文字小文字は問いません)
はドロップしたときと同じく画像としてリストに追加し、それ以外はリストファイルとして
開きます。画像は 320 x 400、256色以下の BMP (1/2/4/8 ビット) か PNG (パレット
またはグレー) です。FILE がなければ空のリストで始まります。

オプション:
  -h, --help     この説明を出して終わります。
  -v, --version  版を出して終わります。
Qt の標準のオプション (-platform、-style など) も使えます。

キーとリストファイルの書式は man mirelu にあります。
)";

enum class TAnswer { None, Help, Version };

// The first option on the command line that only answers; options end at "--".
TAnswer AnswerAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help") return TAnswer::Help;
    if (argument == "-v" || argument == "--version") return TAnswer::Version;
  }
  return TAnswer::None;
}

}  // namespace

int main(int argc, char** argv) {
  switch (AnswerAsked(argc, argv)) {
    case TAnswer::None:
      IgnoreFileSizeSignal();
      return MireluMain(argc, argv);
    case TAnswer::Help:
      std::cout << kHelp;
      break;
    case TAnswer::Version:
      std::cout << kProgram << " " << MIRELU_VERSION << "\n";
      break;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
