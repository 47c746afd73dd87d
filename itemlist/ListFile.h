#pragma once
// The composer's list file: UTF-8 text, one row per line, top row first.
//
//   picture PATH [transparent=N] [mask=N] [anim]
//   gap [N] [anim]
//   free
//
// Blank lines and lines whose first non-blank character is "#" are ignored. PATH
// is written in double quotes when it holds blanks. A UTF-8 byte-order mark at the
// start is skipped; a byte that is not UTF-8 is an error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture/u256bmp.h"

struct TListRow {
  enum class TKind { Picture, Gap, Free };
  TKind Kind = TKind::Gap;
  int Line = 0;  // 1-based line of the list file
  std::string Path;
  int32_t Transparent = kNoTransparent;
  int32_t ShowMask = kMaskAll;
  int32_t NumColors = 1;
  bool Anim = false;
};

class TListFile {
 public:
  // Reads Text into Rows. On the first malformed line: false, with its line number
  // in ErrorLine and the reason (UTF-8) in Error.
  bool Parse(std::string_view Text);
  // Makes the relative picture paths relative to the folder of the list file
  // ListPath, as playlists do; a list in the current folder leaves them as written.
  void RelativeTo(std::string_view ListPath);

  std::vector<TListRow> Rows;
  int ErrorLine = 0;
  std::string Error;
};
