// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reducing a picture to a colour count, with libimagequant. The colours are chosen
// from the pixels the picture paints (its mask's pixels of every 2 x 2 cell) that
// are not transparent; pixels with alpha below half become a transparent entry of
// their own. Dithering spreads the error among the pixels of one frame (the same
// position of every 2 x 2 cell), since those are what the eye sees together.
#include <cstdint>
#include <span>
#include <string>

#include "picture/FullColour.h"
#include "picture/u256bmp.h"

// Alpha at or above this is opaque; below it a pixel is transparent.
constexpr uint8_t kOpaqueAlpha = 128;

// Reduces Source to at most Settings.ColorLimit colours into Picture's Colors,
// Pixels and NumColors, the used entries first and in ascending order. When a pixel
// is transparent and the limit leaves room, the last entry (colour 0) is theirs and
// its index is handed back; otherwise kNoTransparent. Same source and settings give
// the same result. False when libimagequant fails (out of memory).
bool ReduceColours(const TRgbaPicture& Source, const TPictureSettings& Settings, T256BmpObject& Picture,
                   int32_t& TransparentIndex);

// The load of a picture whose settings set a colour limit, once its file has been
// read into Bytes: an indexed picture of no more colours than the limit is kept as
// it is; one of more colours, or a full-colour picture, is reduced. The picture
// takes Settings, its transparent index replaced by a reduction's own.
TLoadResult LoadReduced(T256BmpObject& Picture, std::span<const uint8_t> Bytes, const std::string& FileName,
                        const TPictureSettings& Settings);
