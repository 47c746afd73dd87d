// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The composer's list file: UTF-8 text, one row per line, top row first.
//
//   anim-colors N
//   picture PATH [transparent=N] [mask=N] [anim] [colors=N] [dither]
//   gap [N] [anim]
//   free
//
// Blank lines and lines whose first non-blank character is "#" are ignored. PATH
// is written in double quotes when it holds blanks or begins with a quote; inside
// the quotes \" stands for a quote and \\ for a backslash, and any other backslash
// for itself. "anim-colors" (at most once, anywhere) is the animation count typed
// in the main window. "colors=N" (1 to 256) reduces the picture's file to at most N
// colours when it is loaded, "dither" with dithering (only with colors=). A UTF-8 byte-order mark at the start is skipped; a byte that
// is not UTF-8, and a NUL byte, are errors.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/uItms.h"
#include "picture/u256bmp.h"

// A list of a few thousand rows is far smaller; anything past this bound is no list
// (an endless device, a picture named by mistake) and is refused before it fills
// the memory.
constexpr size_t kMaxListFileBytes = 16u << 20;

struct TListRow {
  enum class TKind { Picture, Gap, Free };
  TKind Kind = TKind::Gap;
  int Line = 0;  // 1-based line of the list file
  std::string Path;                           // a picture row's file
  TPictureSettings Picture = kLoadedSettings;  // a picture row's settings
  TGapSettings Gap;                           // a gap row's settings
};

class TListFile {
 public:
  // Reads Text into Rows. On the first malformed line: false, with its line number
  // in ErrorLine and the reason (UTF-8) in Error.
  bool Parse(std::string_view Text);

  // The text of the file: a comment, the "anim-colors" line when AnimColors is set,
  // then one line per row, top row first. Settings left at their defaults (no
  // transparent index, all four mask bits, still) are not written.
  std::string Format() const;

  std::vector<TListRow> Rows;
  std::optional<int32_t> AnimColors;
  int ErrorLine = 0;
  std::string Error;
};

// Why Path cannot stand as a PATH word, if it cannot: a list file is UTF-8 text
// with one row per line.
enum class TListPathProblem : uint8_t { None, NotUtf8, LineBreak };
TListPathProblem ListPathProblem(std::string_view Path);

// The folder of the list file ListPath as its path names it: what comes before its
// last folder separator, or "" for a list in the current folder.
std::string ListFolder(std::string_view ListPath);

// The PATH that a list file in Folder writes for the picture Path: relative to
// Folder when the picture lies below it, the absolute path otherwise (both taken
// from the current folder when relative), with "/" between folders on every
// system. An empty Folder leaves Path as it is.
std::string ListPathFor(const std::string& Path, const std::string& Folder);

// The picture that a PATH of a list file in Folder names, as playlists do: a
// relative PATH is joined to Folder as written (no ".." is folded away, since a
// folder may be a link); with an empty Folder it stays as written.
std::string PathFromList(const std::string& ListPath, const std::string& Folder);
