// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the full-colour reader that a row with a colour limit
// uses (a PNG of any colour type and depth through libpng; a 16, 24 or 32-bit BMP,
// with or without bit fields); whatever it decodes is a whole 320 x 400 picture, and
// reading it again gives the same pixels.
#include <cstdint>
#include <cstdlib>

#include "picture/FullColour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRgbaPicture picture;
  if (DecodeFullColour({data, size}, picture) != TLoadResult::Loaded) return 0;
  if (picture.Rgba.size() != kRgbaBytes) std::abort();
  TRgbaPicture again;
  if (DecodeFullColour({data, size}, again) != TLoadResult::Loaded || again.Rgba != picture.Rgba) std::abort();
  return 0;
}
