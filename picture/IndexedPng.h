// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 8-bit indexed PNG pictures, encoded in memory with libpng: the composite, its
// frames and the 16 x 16 palette map, each with all 256 palette entries, so that
// every index and every colour is kept as it is.
#include <cstdint>
#include <span>
#include <vector>

#include "picture/Animation.h"
#include "picture/u256bmp.h"

// Encodes Rows (top row first, each Width indices) with the palette Colors (colour
// values, red in the low byte). Empty when libpng fails (out of memory).
std::vector<uint8_t> EncodeIndexedPng(int Width, std::span<const uint8_t* const> Rows, const TPalette& Colors);

// The composite's 320 x 400 pixels, top row first.
std::vector<uint8_t> PicturePng(const T256BmpObject& Picture);
// A 160 x 200 frame with the picture's palette.
std::vector<uint8_t> FramePng(const TFrame& Frame, const TPalette& Colors);

// The palette map: 16 x 16 cells, entry i in column i % 16 of row i / 16.
constexpr int kMapColumns = 16;
constexpr int kMapRows = kPaletteEntries / kMapColumns;
constexpr int MapColumnOf(int Index) { return Index % kMapColumns; }
constexpr int MapRowOf(int Index) { return Index / kMapColumns; }
constexpr int MapIndexAt(int Column, int Row) { return Row * kMapColumns + Column; }

// The map as a picture: every cell kMapPictureCell pixels square and painted with
// its own index.
constexpr int kMapPictureCell = 16;  // 256 x 256 pixels, big enough to see every colour
std::vector<uint8_t> PaletteMapPng(const TPalette& Colors);
