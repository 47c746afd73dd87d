// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PngReader.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>

#include "picture/PngScan.h"

namespace {

// The eight bytes every PNG file starts with. They are compared here, not by
// libpng, so that a run that reads only BMP files never needs libpng (the composer
// loads it only when it is first called).
constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kMaxIndexedDepth = 8;

// The file's bytes as libpng reads them, and how far it has read.
struct TSource {
  std::span<const uint8_t> Bytes;
  size_t At = 0;
};

void ReadFromSource(png_structp Png, png_bytep Data, png_size_t Length) {
  auto* source = static_cast<TSource*>(png_get_io_ptr(Png));
  if (source->Bytes.size() - source->At < Length) png_error(Png, "the file ends early");
  std::memcpy(Data, source->Bytes.data() + source->At, Length);
  source->At += Length;
}

// libpng's warnings (an unknown or damaged ancillary chunk) change nothing read.
void IgnoreWarning(png_structp, png_const_charp) {}

// An error ends the read where it stands; the outcome says what came of it, so
// libpng's own text is not printed.
[[noreturn]] void StopReading(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }

// What libpng keeps of the chunks a picture needs no more of: text and other
// ancillary chunks are skipped unread, so that none is inflated; a chunk that libpng
// reads whole is refused past kMaxChunkBytes, and a file of more than kMaxChunks
// chunks that it keeps is refused.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxChunks = 1000;
void LimitChunks(png_structp Png) {
  // Every chunk but the header, the palette, its transparency and the image data.
  png_set_keep_unknown_chunks(Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(Png, kMaxChunkBytes);
  png_set_chunk_cache_max(Png, kMaxChunks);
}

// How far a read came; kept outside the frame that libpng jumps back to.
struct TPngRead {
  TSource Source;
  T256BmpObject* Into = nullptr;
  TIndexedRead Read;
  bool HeaderRead = false;
  int RowsRead = 0;
};

// The grey of index Index of a picture of Depth bits: black to white in equal steps.
uint32_t GreyOf(int Index, int Depth) {
  const uint32_t level = static_cast<uint32_t>(Index * 255 / ((1 << Depth) - 1));
  return level | level << 8 | level << 16;
}

// Colour type and depth, width, height: the loader's checks in their order.
TLoadResult CheckHeader(int ColourType, int Depth, png_uint_32 Width, png_uint_32 Height) {
  const bool indexed = ColourType == PNG_COLOR_TYPE_PALETTE || (ColourType == PNG_COLOR_TYPE_GRAY && Depth <= kMaxIndexedDepth);
  if (!indexed) return TLoadResult::TooManyColors;
  if (Width != static_cast<png_uint_32>(kBmpWidth)) return TLoadResult::BadWidth;
  if (Height != static_cast<png_uint_32>(kBmpHeight)) return TLoadResult::BadHeight;
  return TLoadResult::Loaded;
}

// Fills the record's palette and the Clear entries from the file's PLTE and tRNS
// (a grey palette for a greyscale picture).
void ReadPalette(png_structp Png, png_infop Info, int ColourType, int Depth, TPngRead& State) {
  std::array<uint32_t, kPaletteEntries>& colors = State.Into->Colors;
  colors.fill(0);
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  png_color_16p transparentGrey = nullptr;
  const bool hasTrns = png_get_tRNS(Png, Info, &alpha, &alphaCount, &transparentGrey) != 0;
  if (ColourType == PNG_COLOR_TYPE_GRAY) {
    for (int n = 0; n < (1 << Depth); ++n) colors[static_cast<size_t>(n)] = GreyOf(n, Depth);
    if (hasTrns && transparentGrey != nullptr && transparentGrey->gray < (1u << Depth))
      State.Read.Clear.set(transparentGrey->gray);
    return;
  }
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(Png, Info, &palette, &entries) != 0) {
    for (int n = 0; n < std::min(entries, kPaletteEntries); ++n)
      colors[static_cast<size_t>(n)] = palette[n].red | palette[n].green << 8 | palette[n].blue << 16;
  }
  if (hasTrns && alpha != nullptr)
    for (int n = 0; n < std::min(alphaCount, kPaletteEntries); ++n)
      if (alpha[n] == 0) State.Read.Clear.set(static_cast<size_t>(n));
}

// Runs libpng's read. libpng reports its errors by a long jump back here, so this
// frame holds nothing that needs a destructor; what was read is kept in State.
void RunRead(png_structp Png, png_infop Info, TPngRead& State) {
  if (setjmp(png_jmpbuf(Png))) return;
  png_set_read_fn(Png, &State.Source, ReadFromSource);
  LimitChunks(Png);
  png_read_info(Png, Info);
  const int colourType = png_get_color_type(Png, Info);
  const int depth = png_get_bit_depth(Png, Info);
  State.HeaderRead = true;
  State.Read.Result = CheckHeader(colourType, depth, png_get_image_width(Png, Info), png_get_image_height(Png, Info));
  if (State.Read.Result != TLoadResult::Loaded) return;
  ReadPalette(Png, Info, colourType, depth, State);
  // One byte a pixel, the index as it stands (no scaling of grey levels).
  if (depth < 8) png_set_packing(Png);
  const int passes = png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  std::array<uint8_t, kPixelCount>& pixels = State.Into->Pixels;
  for (int pass = 0; pass < passes; ++pass)
    for (State.RowsRead = 0; State.RowsRead < kBmpHeight; ++State.RowsRead)
      png_read_row(Png, pixels.data() + static_cast<size_t>(kBmpHeight - 1 - State.RowsRead) * kBmpWidth, nullptr);
}

}  // namespace

bool HasPngSignature(std::span<const uint8_t> Bytes) {
  return Bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), Bytes.begin());
}

TIndexedRead ReadPng(std::span<const uint8_t> Bytes, T256BmpObject& Into) {
  if (const TLoadResult scanned = ScannedResult(ScanPng(Bytes)); scanned != TLoadResult::Loaded) return Refused(scanned);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopReading, IgnoreWarning);
  if (png == nullptr) return Refused(TLoadResult::CannotRead);
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Refused(TLoadResult::CannotRead);
  }
  Into.Pixels.fill(0);
  TPngRead state;
  state.Source.Bytes = Bytes;
  state.Into = &Into;
  state.Read.Result = TLoadResult::NotAPicture;
  RunRead(png, info, state);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!state.HeaderRead) return Refused(TLoadResult::NotAPicture);
  if (state.Read.Result != TLoadResult::Loaded) return Refused(state.Read.Result);
  state.Read.EndedEarly = state.RowsRead < kBmpHeight;
  state.Read.Indices = Into.Pixels;
  return state.Read;
}
