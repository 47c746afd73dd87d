// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/ListBuilder.h"

#include <filesystem>

#include "items/SharedPictures.h"
#include "platform/fileio.h"
#include "platform/strtoint.h"

namespace {

// Converts between list files and the live item list in both directions, with TListRow as the
// common form. Opening reads, parses and makes all the items before it changes List, so a failure
// in those steps leaves the old rows in place. Saving collects the rows, checks the picture paths,
// formats the text and only then writes. MakeListItems and ListRows do the two conversions.
constexpr const char* kCannotReadList = "リストファイルを読み込めません";
constexpr const char* kListTooLarge = "リストファイルが大きすぎます";
constexpr const char* kOpenedText = "を開きました。";

TListFileResult Failed(std::string Status) {
  TListFileResult result;
  result.Status = std::move(Status);
  return result;
}

}  // namespace

// Goes on after a picture that fails, so one call reports every bad file. A failed row adds
// nothing to Items, so Items matches Rows index for index only while Failures is empty; callers
// check that first.
TListItems MakeListItems(const std::vector<TListRow>& Rows, const std::string& Folder, TItemEditor* Editor) {
  TListItems made;
  TSharedPictures pictures;
  for (const TListRow& row : Rows) {
    switch (row.Kind) {
      case TListRow::TKind::Free:
        made.Items.push_back(nullptr);
        break;
      case TListRow::TKind::Gap: {
        auto gap = std::make_unique<TOfsItemObject>(Editor);
        gap->Settings() = row.Gap;
        made.Items.push_back(std::move(gap));
        break;
      }
      case TListRow::TKind::Picture: {
        const std::string path = PathFromList(row.Path, Folder);
        // The picture takes the row's settings as the dialog stores them on OK (the
        // colour count box is read-only, so a picture's count stays as loaded); a
        // reduction that reserves a transparent entry names it.
        auto picture = pictures.Row(path, row.Picture, Editor);
        if (!picture->IsValid()) {
          // Holds the line in the list file and the path after Folder was applied, which is the
          // one that was tried.
          made.Failures.push_back({row.Line, path, picture->Message});
          break;
        }
        made.Items.push_back(std::move(picture));
        break;
      }
    }
  }
  return made;
}

std::vector<TPictureFailure> BuildList(TItemListObject& List, const std::vector<TListRow>& Rows,
                                    const std::string& Folder) {
  TListItems made = MakeListItems(Rows, Folder, List.Editor);
  // Rows are replaced only as a whole; with a single failure the items already made are discarded
  // on return. The animation count is left alone here.
  if (made.Failures.empty()) List.ReplaceRows(std::move(made.Items));
  return made.Failures;
}

std::vector<TListRow> ListRows(TItemListObject& List, const std::string& Folder) {
  std::vector<TListRow> rows;
  for (int i = 0; i < List.ListBox.Count(); ++i) {
    TItemBaseObject* item = List.ListBox.Object(i);
    TListRow row;
    // A position in the list counted from 1, not the line that the row will have in a file, where
    // a header and the animation count may come first.
    row.Line = i + 1;
    // The free row is known by being the RestItem object itself, so this test comes before those
    // by class.
    if (item == List.RestItem) {
      row.Kind = TListRow::TKind::Free;
    } else if (auto* picture = dynamic_cast<TBmpItemObject*>(item)) {
      row.Kind = TListRow::TKind::Picture;
      row.Path = ListPathFor(picture->GetFileName(), Folder);
      row.Picture = picture->Bmp->Settings();
    } else if (auto* gap = dynamic_cast<TOfsItemObject*>(item)) {
      row.Kind = TListRow::TKind::Gap;
      row.Gap = gap->Settings();
    }
    rows.push_back(row);
  }
  return rows;
}

TListFileResult OpenListFile(TItemListObject& List, const std::string& Path) {
  TFileBytes bytes;
  const TReadResult read = ReadFileBytes(Path, kMaxListFileBytes, bytes);
  if (read.Status != TReadStatus::Read) return Failed(Path + ": " + kCannotReadList);
  // A file over the limit is refused, not parsed in part: a cut inside "gap 12" could leave "gap
  // 1", which is still a good row.
  if (read.Cut) return Failed(Path + ": " + kListTooLarge);

  TListFile file;
  if (!file.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return Failed(LineText(Path, file.ErrorLine, file.Error));
  TListItems made = MakeListItems(file.Rows, ListFolder(Path), List.Editor);
  if (!made.Failures.empty()) return Failed(FailuresStatus(made.Failures, Path));
  // Pictures whose files ended early are loaded; the status names them after the list.
  std::vector<std::string> endedEarly;
  // No picture failed, so item i belongs to file.Rows[i] and its line number is the right one. The
  // free row's null item fails the cast and is passed over.
  for (size_t i = 0; i < made.Items.size(); ++i)
    if (const auto* picture = dynamic_cast<const TBmpItemObject*>(made.Items[i].get()); picture && picture->Bmp->EndedEarly)
      endedEarly.push_back(LineText(Path, file.Rows[i].Line, EndedEarlyText(picture->GetFileName())));

  TListFileResult result;
  // Taken before SetText below overwrites it; the caller needs it along with Replaced to restore
  // the list.
  result.ReplacedAnimCount = List.NumAnimColorsEdit.GetText();
  // The count first, so that views told of the new rows see it too.
  List.NumAnimColorsEdit.SetText(std::to_string(file.AnimColors.value_or(0)));
  // Swaps the rows: made.Items holds the list's former rows afterwards, which is why it is moved
  // into Replaced. A preview error is passed on, but the list still counts as opened.
  result.PreviewError = List.ExchangeRows(made.Items);
  result.Replaced = std::move(made.Items);
  result.Done = true;
  result.Status = Path + kOpenedText;
  // Only the first such picture is named, the others are counted: with three, the text names one
  // and adds 2件.
  if (!endedEarly.empty())
    result.Status += " " + endedEarly.front() +
                     (endedEarly.size() > 1 ? " (ほかに" + std::to_string(endedEarly.size() - 1) + "件)" : "");
  return result;
}

TListFileResult SaveListFile(TItemListObject& List, const std::string& Path) {
  TListFile file;
  // Set even when the count is 0, so a saved file always has its anim-colors line.
  file.AnimColors = StrToInt(List.NumAnimColorsEdit.GetText());
  // A bare file name has no folder, and an empty one would make ListRows leave the paths as they
  // are. "." relates them to the current folder: in /w, /w/pics/a.bmp is written as pics/a.bmp.
  file.Rows = ListRows(List, ListFolder(Path).empty() ? std::string(".") : ListFolder(Path));
  // Done before anything is written, so a bad path leaves the file at Path as it was. Quoting
  // cannot help these names: Parse splits the text at line breaks before it looks at quotes, and
  // it rejects a line that is not UTF-8.
  for (const TListRow& row : file.Rows) {
    if (row.Kind != TListRow::TKind::Picture) continue;
    switch (ListPathProblem(row.Path)) {
      case TListPathProblem::None:
        break;
      case TListPathProblem::NotUtf8:
        return Failed("Error:" + row.Path + " は UTF-8 ではないバイトを含む名前なので、リストファイルに書けません");
      case TListPathProblem::LineBreak:
        return Failed("Error:" + row.Path + " は改行を含む名前なので、リストファイルに書けません");
    }
  }
  const std::string text = file.Format();
  // A view of text's own bytes, so text must stay alive and unchanged until the save returns.
  const std::span<const uint8_t> parts[] = {
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())};
  const TSaveResult saved = SaveFileSafely(Path, parts);
  TListFileResult result;
  result.Done = saved.Saved();
  result.Status = SaveResultText(saved, Path);
  return result;
}
