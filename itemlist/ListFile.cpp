// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/ListFile.h"

#include <filesystem>
#include <optional>

#include "platform/fileext.h"
#include "platform/sjis.h"
#include "platform/strtoint.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

constexpr std::string_view kAnimColorsWord = "anim-colors";
constexpr std::string_view kColorsWord = "colors=";
constexpr std::string_view kDitherWord = "dither";

// The system's own folder separator: "\" on Windows, "/" elsewhere.
constexpr char kPreferredSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Inside double quotes, the backslash that makes the next quote or backslash a
// plain character.
constexpr char kEscape = '\\';

// A malformed line; caught by Parse, which records its line.
struct TLineError {
  std::string Text;
};

// The quoted word that begins at line[open], its escapes undone; Next is set to the
// place after its closing quote.
std::string QuotedWord(std::string_view line, size_t open, size_t& Next) {
  std::string word;
  for (size_t i = open + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      Next = i + 1;
      return word;
    }
    // Only a quote and a backslash are escaped; any other backslash is itself.
    if (c == kEscape && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == kEscape)) ++i;
    word += line[i];
  }
  throw TLineError{"引用符 \" が閉じていません"};
}

// Splits a line into words at blanks; a word that begins with a double quote runs
// to the next double quote that is not escaped and may hold blanks.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) return words;
    if (line[i] == '"') {
      size_t next = 0;
      words.push_back(QuotedWord(line, i, next));
      i = next;
      if (i < line.size() && !IsBlank(line[i])) throw TLineError{"引用符 \" の後に空白がありません"};
    } else {
      size_t end = i;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      words.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
}

// The platform's conversion, whose error text goes into the message as it is.
int32_t Number(const std::string& text) {
  try {
    return StrToInt(text);
  } catch (const EConvertError& e) {
    throw TLineError{e.what()};
  }
}

// Sets an option once; a second time is an error.
template <typename T>
void SetOnce(std::optional<T>& slot, T value, const std::string& word) {
  if (slot) throw TLineError{word + " が2回あります"};
  slot = value;
}

TListRow PictureRow(const std::vector<std::string>& words) {
  if (words.size() < 2) throw TLineError{"picture の後にファイル名がありません"};
  TListRow row;
  row.Kind = TListRow::TKind::Picture;
  row.Path = words[1];
  std::optional<int32_t> transparent, mask, colors;
  std::optional<bool> anim, dither;
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.rfind("transparent=", 0) == 0)
      SetOnce(transparent, Number(w.substr(12)), std::string("transparent="));
    else if (w.rfind("mask=", 0) == 0)
      SetOnce(mask, Number(w.substr(5)), std::string("mask="));
    else if (w == "anim")
      SetOnce(anim, true, w);
    else if (w.rfind(kColorsWord, 0) == 0)
      SetOnce(colors, Number(w.substr(kColorsWord.size())), std::string(kColorsWord));
    else if (w == kDitherWord)
      SetOnce(dither, true, w);
    else
      throw TLineError{"picture の指定が分かりません: " + w};
  }
  if (colors && !IsColorLimit(*colors))
    throw TLineError{std::string(kColorsWord) + " は " + std::to_string(kMinColorLimit) + " から " +
                     std::to_string(kMaxColorLimit) + " までです: " + std::to_string(*colors)};
  if (dither && !colors) throw TLineError{std::string(kDitherWord) + " は colors= と一緒に書きます"};
  row.Picture.ColorLimit = colors.value_or(kNoColorLimit);
  row.Picture.Dither = dither.value_or(false);
  row.Picture.Transparent = transparent.value_or(row.Picture.Transparent);
  row.Picture.ShowMask = mask.value_or(row.Picture.ShowMask);
  row.Picture.Anim = anim.value_or(false);
  return row;
}

TListRow GapRow(const std::vector<std::string>& words) {
  TListRow row;
  row.Kind = TListRow::TKind::Gap;
  std::optional<int32_t> count;
  std::optional<bool> anim;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "anim")
      SetOnce(anim, true, words[i]);
    else
      SetOnce(count, Number(words[i]), std::string("gap の数"));
  }
  row.Gap.NumColors = count.value_or(row.Gap.NumColors);
  row.Gap.Anim = anim.value_or(false);
  return row;
}

}  // namespace

bool TListFile::Parse(std::string_view Text) {
  Rows.clear();
  ErrorLine = 0;
  Error.clear();
  if (Text.substr(0, kUtf8Bom.size()) == kUtf8Bom) Text.remove_prefix(kUtf8Bom.size());
  AnimColors.reset();
  bool hasFree = false;
  int lineNumber = 0;
  while (!Text.empty()) {
    ++lineNumber;
    size_t end = Text.find('\n');
    std::string_view line = Text.substr(0, end);
    Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
    // A NUL would end the name that the system is given, whatever follows it.
    if (line.find('\0') != std::string_view::npos) {
      ErrorLine = lineNumber;
      Error = "NUL 文字 (バイト 0) があります";
      return false;
    }
    if (!IsValidUtf8(line)) {
      ErrorLine = lineNumber;
      Error = "UTF-8 ではない文字があります";
      return false;
    }
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    try {
      std::vector<std::string> words = SplitWords(line);
      TListRow row;
      if (words[0] == "picture") {
        row = PictureRow(words);
      } else if (words[0] == "gap") {
        row = GapRow(words);
      } else if (words[0] == kAnimColorsWord) {
        if (words.size() != 2) throw TLineError{"anim-colors の後には数を1つだけ書きます"};
        if (AnimColors) throw TLineError{"anim-colors は1回しか書けません"};
        AnimColors = Number(words[1]);
        continue;
      } else if (words[0] == "free") {
        if (words.size() > 1) throw TLineError{"free の後に余分な指定があります: " + words[1]};
        if (hasFree) throw TLineError{"free は1回しか書けません"};
        hasFree = true;
        row.Kind = TListRow::TKind::Free;
      } else {
        throw TLineError{"行の種類が分かりません (picture, gap, free のどれか): " + words[0]};
      }
      row.Line = lineNumber;
      Rows.push_back(row);
    } catch (const TLineError& e) {
      ErrorLine = lineNumber;
      Error = e.Text;
      return false;
    }
  }
  return true;
}

namespace {

bool NeedsQuotes(std::string_view Path) {
  if (Path.empty() || Path.front() == '"') return true;
  for (char c : Path)
    if (IsBlank(c)) return true;
  return false;
}

// Path as a word: as it is, or in quotes with its quotes and backslashes escaped.
std::string PathWord(const std::string& Path) {
  if (!NeedsQuotes(Path)) return Path;
  std::string word = "\"";
  for (char c : Path) {
    if (c == '"' || c == kEscape) word += kEscape;
    word += c;
  }
  return word + '"';
}

}  // namespace

std::string TListFile::Format() const {
  std::string text = "# Mirelu list: one line per row, top row first\n";
  if (AnimColors) text += std::string(kAnimColorsWord) + " " + std::to_string(*AnimColors) + "\n";
  for (const TListRow& row : Rows) {
    switch (row.Kind) {
      case TListRow::TKind::Picture:
        text += "picture " + PathWord(row.Path);
        if (row.Picture.Transparent != kNoTransparent)
          text += " transparent=" + std::to_string(row.Picture.Transparent);
        if (row.Picture.ShowMask != kMaskAll) text += " mask=" + std::to_string(row.Picture.ShowMask);
        if (row.Picture.Anim) text += " anim";
        if (IsColorLimit(row.Picture.ColorLimit)) {
          text += " " + std::string(kColorsWord) + std::to_string(row.Picture.ColorLimit);
          if (row.Picture.Dither) text += " " + std::string(kDitherWord);
        }
        break;
      case TListRow::TKind::Gap:
        text += "gap " + std::to_string(row.Gap.NumColors);
        if (row.Gap.Anim) text += " anim";
        break;
      case TListRow::TKind::Free:
        text += "free";
        break;
    }
    text += "\n";
  }
  return text;
}

TListPathProblem ListPathProblem(std::string_view Path) {
  if (!IsValidUtf8(Path)) return TListPathProblem::NotUtf8;
  if (Path.find('\n') != std::string_view::npos) return TListPathProblem::LineBreak;
  return TListPathProblem::None;
}

std::string ListFolder(std::string_view ListPath) { return Utf8FromPath(PathFromUtf8(ListPath).parent_path()); }

std::string ListPathFor(const std::string& Path, const std::string& Folder) {
  if (Folder.empty()) return Path;
  const std::filesystem::path picture = std::filesystem::absolute(PathFromUtf8(Path)).lexically_normal();
  const std::filesystem::path relative =
      picture.lexically_relative(std::filesystem::absolute(PathFromUtf8(Folder)).lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return Utf8GenericPath(picture);
  return Utf8GenericPath(relative);
}

std::string PathFromList(const std::string& ListPath, const std::string& Folder) {
  if (Folder.empty() || ListPath.empty()) return ListPath;
  const std::filesystem::path path = PathFromUtf8(ListPath);
  if (path.is_absolute()) return ListPath;
  // Windows: "\pics\a.bmp" lies on the folder's drive, "D:a.bmp" in another drive's folder.
  if (path.has_root_path()) return Utf8FromPath(PathFromUtf8(Folder) / path);
  if (!PathFromUtf8(Folder).has_filename()) return Folder + ListPath;  // "/", "C:\", "C:"
  // Joined with the separator that the folder's path already uses, "/" when it has
  // none (Windows takes both), so that the picture is named in the folder's spelling.
  const size_t last = Folder.find_last_of(std::string{'/', kPreferredSeparator});
  return Folder + (last != std::string::npos ? Folder[last] : '/') + ListPath;
}
