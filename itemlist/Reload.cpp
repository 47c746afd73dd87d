// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/Reload.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kLostTransparentText = "透明色の色がなくなったので、透明色を外しました";

// The index of Colour among the picture's colours, or kNoTransparent.
int32_t IndexOfColor(const T256BmpObject& Picture, uint32_t Color) {
  const int32_t count = std::clamp(Picture.NumColors, 0, kPaletteEntries);
  for (int32_t i = 0; i < count; ++i)
    if (Picture.Colors[static_cast<size_t>(i)] == Color) return i;
  return kNoTransparent;
}

// Which painted pixels of Picture a transparent index holds: all of them when the
// mask paints none of its pixels.
struct TTransparentPixels {
  int32_t Index = kNoTransparent;
  bool Shared = false;
};

// The index of New that most of Old's transparent pixels have, counting those that
// Old's mask paints (all of them when it paints none), the lowest of equally many;
// and whether New gives it to painted pixels of Old's other indices too.
TTransparentPixels FollowTransparentPixels(const T256BmpObject& Old, const T256BmpObject& New) {
  TTransparentPixels follow;
  if (!IsPaletteIndex(Old.Transparent)) return follow;
  const auto transparent = static_cast<uint8_t>(Old.Transparent);
  std::array<uint32_t, kPaletteEntries> painted{}, anywhere{};
  for (int j = 0; j < kBmpHeight; ++j)
    for (int x = 0; x < kBmpWidth; ++x) {
      const size_t p = static_cast<size_t>(j) * kBmpWidth + x;
      if (Old.Pixels[p] != transparent) continue;
      ++anywhere[New.Pixels[p]];
      if (Old.ShowMask & MaskBitAt(x, j)) ++painted[New.Pixels[p]];
    }
  const bool anyPainted = std::any_of(painted.begin(), painted.end(), [](uint32_t n) { return n > 0; });
  const auto& counts = anyPainted ? painted : anywhere;
  const auto most = std::max_element(counts.begin(), counts.end());
  if (*most == 0) return follow;
  follow.Index = static_cast<int32_t>(most - counts.begin());
  for (int j = 0; j < kBmpHeight && !follow.Shared; ++j)
    for (int x = 0; x < kBmpWidth; ++x) {
      const size_t p = static_cast<size_t>(j) * kBmpWidth + x;
      if (Old.Pixels[p] != transparent && New.Pixels[p] == follow.Index && (Old.ShowMask & MaskBitAt(x, j))) {
        follow.Shared = true;
        break;
      }
    }
  return follow;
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

TReloadedRow ReloadWithLimit(const TBmpItemObject& Old, int32_t Limit, bool Dither, TItemEditor* Editor) {
  TReloadedRow row;
  row.File = Old.GetFileName();
  TPictureSettings settings = Old.Bmp->Settings();
  settings.ColorLimit = Limit;
  settings.Dither = IsColorLimit(Limit) && Dither;
  auto item = std::make_unique<TBmpItemObject>(Old.GetFileName(), settings, Editor);
  if (!item->IsValid()) {
    row.Failure = item->Message;
    return row;
  }
  // A reduction that found transparent pixels of its own has named their entry.
  if (IsPaletteIndex(settings.Transparent) && item->Bmp->Transparent == settings.Transparent) {
    const TTransparentPixels follow = FollowTransparentPixels(*Old.Bmp, *item->Bmp);
    item->Bmp->Transparent = follow.Index;
    row.LostTransparent = !HasTransparent(follow.Index);
    row.SharedTransparent = follow.Shared;
  }
  item->Message = item->Bmp->Message;
  row.Item = std::move(item);
  return row;
}

std::string SharedTransparentText(const std::string& File) {
  return File + ": 色数を減らしたので、透明でなかった画素の一部も透明色になります";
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
