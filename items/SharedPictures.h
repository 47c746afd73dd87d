// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures read once for many rows: while a list is built, a row that names a file
// an earlier row has read (the same device, file number, size and modification
// time, however the name is spelt) shares that row's picture, so that memory
// follows the distinct pictures and not the rows.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "items/uItms.h"

class TSharedPictures {
 public:
  // The row of the picture FileName with Settings, read only when no row made here
  // before has read that file; it shares the picture of an earlier row with the
  // same settings, or a copy of one with other settings (a picture reduced to a
  // colour count depends on every setting, and is shared only with the same ones).
  // A picture that cannot be read is read again by every row that names it, and
  // never shared. A name that has led to a file is taken to name it for the rest
  // of the list.
  std::unique_ptr<TBmpItemObject> Row(const std::string& FileName, const TPictureSettings& Settings,
                                      TItemEditor* Editor);

 private:
  // The file's device, number, size and modification time, then the settings.
  using TFileKey = std::tuple<uint64_t, uint64_t, uintmax_t, int64_t>;
  using TKey = std::tuple<TFileKey, int32_t, int32_t, bool, int32_t, bool>;
  std::map<TKey, std::shared_ptr<T256BmpObject>> FPictures;
  // The file each name has led to so far: a name given again is not looked up again.
  std::map<std::string, TFileKey> FFiles;
};
