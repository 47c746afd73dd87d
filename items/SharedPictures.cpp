// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "items/SharedPictures.h"

#include <optional>

#include "platform/fileid.h"

namespace {

using TFileKey = std::tuple<uint64_t, uint64_t, uintmax_t, int64_t>;

// Which file, in which state, FileName names (one look at it); nothing when that
// cannot be told.
std::optional<TFileKey> FileKey(const std::string& FileName) {
  const std::optional<TFileState> state = FileState(FileName);
  if (!state) return std::nullopt;
  return TFileKey{state->Device, state->Inode, state->Size, state->Written};
}

}  // namespace

std::unique_ptr<TBmpItemObject> TSharedPictures::Row(const std::string& FileName, const TPictureSettings& Settings,
                                                     TItemEditor* Editor) {
  const auto keyOf = [](const TFileKey& File, const TPictureSettings& S) {
    return TKey{File, S.Transparent, S.ShowMask, S.Anim, S.ColorLimit, S.Dither};
  };
  const auto named = FFiles.find(FileName);
  const std::optional<TFileKey> file = named != FFiles.end() ? named->second : FileKey(FileName);
  if (file) {
    FFiles.emplace(FileName, *file);
    auto same = FPictures.find(keyOf(*file, Settings));
    if (same != FPictures.end()) return std::make_unique<TBmpItemObject>(same->second, FileName, Editor);
    // The same file read as it is, with other settings: a copy, not a second read.
    if (!IsColorLimit(Settings.ColorLimit)) {
      for (auto other = FPictures.lower_bound(TKey{*file, INT32_MIN, INT32_MIN, false, INT32_MIN, false});
           other != FPictures.end() && std::get<0>(other->first) == *file; ++other) {
        if (IsColorLimit(std::get<4>(other->first))) continue;
        auto copy = std::make_shared<T256BmpObject>(*other->second);
        copy->Settings() = Settings;
        FPictures.emplace(keyOf(*file, Settings), copy);
        return std::make_unique<TBmpItemObject>(std::move(copy), FileName, Editor);
      }
    }
  }
  auto row = std::make_unique<TBmpItemObject>(FileName, Settings, Editor);
  if (!row->IsValid()) return row;
  // Shared only when the file did not change while it was read.
  if (file && FileKey(FileName) == file) FPictures.emplace(keyOf(*file, Settings), row->Bmp);
  return row;
}
