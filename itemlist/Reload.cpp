// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/Reload.h"

#include <algorithm>

namespace {

constexpr const char* kLostTransparentText = "透明色の色がなくなったので、透明色を外しました";

// The index of Colour among the picture's colours, or kNoTransparent.
int32_t IndexOfColor(const T256BmpObject& Picture, uint32_t Color) {
  const int32_t count = std::clamp(Picture.NumColors, 0, kPaletteEntries);
  for (int32_t i = 0; i < count; ++i)
    if (Picture.Colors[static_cast<size_t>(i)] == Color) return i;
  return kNoTransparent;
}

}  // namespace

TReloadedRow ReloadPicture(const TBmpItemObject& Old, TItemEditor* Editor) {
  TReloadedRow row;
  row.File = Old.GetFileName();
  // Loaded with the row's settings: a colour limit reduces the file again.
  const TPictureSettings& settings = Old.Bmp->Settings();
  auto item = std::make_unique<TBmpItemObject>(Old.GetFileName(), settings, Editor);
  if (!item->IsValid()) {
    row.Failure = item->Message;
    return row;
  }
  // A reduction chooses its own transparent entry; otherwise the index follows its colour.
  if (!IsColorLimit(settings.ColorLimit) && IsPaletteIndex(settings.Transparent)) {
    item->Bmp->Transparent = IndexOfColor(*item->Bmp, Old.Bmp->Colors[static_cast<size_t>(settings.Transparent)]);
    row.LostTransparent = !HasTransparent(item->Bmp->Transparent);
  }
  item->Message = item->Bmp->Message;
  row.Item = std::move(item);
  return row;
}

TReloadResult ReloadPictures(TItemListObject& List, const std::vector<std::string>& Files) {
  TReloadResult result;
  for (int i = 0; i < List.ListBox.Count(); ++i) {
    const auto* old = dynamic_cast<const TBmpItemObject*>(List.ListBox.Object(i));
    if (!old) continue;
    const std::string file = old->GetFileName();
    if (!Files.empty() && std::find(Files.begin(), Files.end(), file) == Files.end()) continue;
    TReloadedRow row = ReloadPicture(*old, List.Editor);
    if (!row.Item) {
      result.Failures.push_back({0, file, row.Failure});
      continue;
    }
    if (row.LostTransparent) result.LostTransparent.push_back(file);
    row.Row = i;
    result.Rows.push_back(std::move(row));
  }
  return result;
}

std::string ReloadStatus(const TReloadResult& Result) {
  std::string status;
  auto add = [&status](const std::string& Text) { status += (status.empty() ? "" : " / ") + Text; };
  if (!Result.Failures.empty()) add(FailuresStatus(Result.Failures));
  for (const std::string& file : Result.LostTransparent) add(file + ": " + kLostTransparentText);
  if (Result.Rows.size() == 1)
    add(Result.Rows.front().File + " を読み直しました。");
  else if (!Result.Rows.empty() || status.empty())
    add(std::to_string(Result.Rows.size()) + " 枚の画像を読み直しました。");
  return status;
}
