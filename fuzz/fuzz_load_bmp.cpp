// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the picture loader, which reads them as BMP or PNG by
// their signature; whatever loads must save and load again to the same picture.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/u256bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  T256BmpObject bmp;
  if (bmp.LoadFromBytes({data, size}, "in.bmp") != TLoadResult::Loaded) return 0;
  const auto head = bmp.PrepareFileHead();
  std::vector<uint8_t> saved(head.begin(), head.end());
  saved.insert(saved.end(), bmp.Pixels.begin(), bmp.Pixels.end());
  T256BmpObject again;
  if (again.LoadFromBytes(saved, "out.bmp") != TLoadResult::Loaded || again.NumColors != bmp.NumColors ||
      again.Pixels != bmp.Pixels || again.Colors != bmp.Colors)
    std::abort();
  return 0;
}
