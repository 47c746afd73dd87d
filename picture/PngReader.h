// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PNG file, through libpng: an indexed picture of 1, 2, 4 or 8 bits keeps its
// palette and its indices; a greyscale picture of 8 bits or fewer reads as indices
// into a grey palette (black to white in equal steps).
#include <cstdint>
#include <span>

#include "picture/IndexedRead.h"
#include "picture/u256bmp.h"

// Whether Bytes begin with the eight bytes of the PNG signature.
bool HasPngSignature(std::span<const uint8_t> Bytes);

// Reads the picture's palette into Into.Colors and its indices into Into.Pixels.
// The checks, in order: the colour type and depth (colour, alpha and 16-bit grey are
// full colour), the width (320), the height (400). A file that libpng cannot read
// as far as its header is not a picture; one whose data breaks off later loads with
// what came before, EndedEarly set. Palette entries of alpha 0 (and the grey that a
// greyscale picture names transparent) are marked Clear.
TIndexedRead ReadPng(std::span<const uint8_t> Bytes, T256BmpObject& Into);
