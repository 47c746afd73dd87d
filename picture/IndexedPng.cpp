// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/IndexedPng.h"

#include <png.h>

#include <csetjmp>

namespace {

// libpng delivers the encoded file in pieces; the io pointer is the vector that WritePng
// registered, and each piece goes on its end.
void AppendBytes(png_structp Png, png_bytep Data, png_size_t Length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(Png));
  out->insert(out->end(), Data, Data + Length);
}

// Output stays in memory, so there is nothing to flush; a null callback would select libpng's
// default, which takes the io pointer for a FILE.
void NoFlush(png_structp) {}

// Runs libpng's write. libpng reports its errors by a long jump back here, so this
// frame holds nothing that needs a destructor; Out is filled through the callback.
bool WritePng(int Width, std::span<const uint8_t* const> Rows, const png_color* Palette, std::vector<uint8_t>* Out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first and nonzero when an error below jumps back, so every later failure is
  // cleaned up here. Both pointers are set before it and so keep their values across the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, Out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Rows.size()), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, Palette, kPaletteEntries);
  // Filters rarely help indexed pictures; without them the encoder is faster too.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Writes the header and palette chunks, so both must be set by now; rows can only follow.
  png_write_info(png, info);
  // Each pointer must lead to at least Width readable bytes; no length is checked here.
  for (const uint8_t* row : Rows) png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeIndexedPng(int Width, std::span<const uint8_t* const> Rows, const TPalette& Colors) {
  png_color palette[kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i) {
    const uint32_t c = Colors[static_cast<size_t>(i)];
    // 0x00102030 gives red 0x30, green 0x20, blue 0x10; the top byte is dropped.
    palette[i] = {static_cast<png_byte>(c), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c >> 16)};
  }
  std::vector<uint8_t> out;
  // An error midway leaves part of a file in the vector; clearing it makes empty the one sign of
  // failure.
  if (!WritePng(Width, Rows, palette, &out)) out.clear();
  return out;
}

std::vector<uint8_t> PicturePng(const T256BmpObject& Picture) {
  std::vector<const uint8_t*> rows(kBmpHeight);
  // Pixels are stored bottom row first, so only the row pointers are put in screen order; no pixel
  // is copied.
  for (int y = 0; y < kBmpHeight; ++y) rows[static_cast<size_t>(y)] = &Picture.Pixels[ScreenPixelIndex(0, y)];
  return EncodeIndexedPng(kBmpWidth, rows, Picture.Colors);
}

std::vector<uint8_t> FramePng(const TFrame& Frame, const TPalette& Colors) {
  std::vector<const uint8_t*> rows(kFrameHeight);
  // A frame is already top row first: row 2 starts at byte 320.
  for (int y = 0; y < kFrameHeight; ++y) rows[static_cast<size_t>(y)] = Frame.data() + y * kFrameWidth;
  return EncodeIndexedPng(kFrameWidth, rows, Colors);
}

std::vector<uint8_t> PaletteMapPng(const TPalette& Colors) {
  const int width = kMapColumns * kMapPictureCell;
  const int height = kMapRows * kMapPictureCell;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // These point into pixels, which must not be resized before the encoding ends.
  std::vector<const uint8_t*> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    // Pixel (37, 20) lies in column 2 of row 1, index 18; the last cell gives 255, which still
    // fits a byte.
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(MapIndexAt(x / kMapPictureCell, y / kMapPictureCell));
    rows[static_cast<size_t>(y)] = row;
  }
  return EncodeIndexedPng(width, rows, Colors);
}
