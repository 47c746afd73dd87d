// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/BmpReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "picture/Groups.h"
#include "picture/LeBytes.h"
#include "picture/Rle8.h"

namespace {

// The OS/2 core header: 16-bit width and height, then planes and bit count. Its
// palette entries are three bytes each, so it is refused; its own fields are read so
// that the refusal names the header and not a colour depth it does not have.
constexpr uint32_t kCoreHeaderSize = 12;
// biCompression values that are read; every other one is refused.
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
// Bit counts of a full-colour file: refused for their colours, not as no picture.
constexpr uint16_t kFullColourBits[] = {16, 24, 32};
// A file may declare more palette entries than the record holds; only the first 256
// are kept, the rest are skipped.
constexpr uint32_t kMaxReadEntries = kPaletteEntries;
constexpr size_t kPaletteEntryBytes = 4;

TBitmapFileHeader ParseFileHeader(std::span<const uint8_t> b) {
  TBitmapFileHeader h;
  h.bfType = GetLe16(b, 0);
  h.bfSize = GetLe32(b, 2);
  h.bfReserved1 = GetLe16(b, 6);
  h.bfReserved2 = GetLe16(b, 8);
  h.bfOffBits = GetLe32(b, 10);
  return h;
}

TBitmapInfoHeader ParseInfoHeader(std::span<const uint8_t> b) {
  TBitmapInfoHeader h;
  h.biSize = GetLe32(b, 0);
  if (h.biSize == kCoreHeaderSize) {
    h.biWidth = GetLe16(b, 4);
    h.biHeight = GetLe16(b, 6);
    h.biPlanes = GetLe16(b, 8);
    h.biBitCount = GetLe16(b, 10);
    return h;
  }
  h.biWidth = static_cast<int32_t>(GetLe32(b, 4));
  h.biHeight = static_cast<int32_t>(GetLe32(b, 8));
  h.biPlanes = GetLe16(b, 12);
  h.biBitCount = GetLe16(b, 14);
  h.biCompression = GetLe32(b, 16);
  h.biSizeImage = GetLe32(b, 20);
  h.biXPelsPerMeter = static_cast<int32_t>(GetLe32(b, 24));
  h.biYPelsPerMeter = static_cast<int32_t>(GetLe32(b, 28));
  h.biClrUsed = GetLe32(b, 32);
  h.biClrImportant = GetLe32(b, 36);
  return h;
}

bool IsIndexedBitCount(uint16_t Bits) { return Bits == 1 || Bits == 2 || Bits == 4 || Bits == 8; }

bool IsFullColourBitCount(uint16_t Bits) {
  return std::find(std::begin(kFullColourBits), std::end(kFullColourBits), Bits) != std::end(kFullColourBits);
}

// The compression that runs with Bits, besides none.
uint32_t RleOf(uint16_t Bits) { return Bits == 8 ? kRle8 : Bits == 4 ? kRle4 : kUncompressed; }

TLoadResult CheckHeaders(const TBitmapInfoHeader& h) {
  if (!IsIndexedBitCount(h.biBitCount))
    return IsFullColourBitCount(h.biBitCount) ? TLoadResult::TooManyColors : TLoadResult::Not256Colors;
  if (h.biWidth != kBmpWidth) return TLoadResult::BadWidth;
  if (h.biHeight != kBmpHeight && h.biHeight != -kBmpHeight) return TLoadResult::BadHeight;
  if (h.biSize < kInfoHeaderSize) return TLoadResult::BadHeaderSize;
  if (h.biCompression != kUncompressed && h.biCompression != RleOf(h.biBitCount)) return TLoadResult::BadCompression;
  return TLoadResult::Loaded;
}

// Bytes from Start to the end of the file (none when it lies beyond).
std::span<const uint8_t> From(std::span<const uint8_t> Bytes, uint64_t Start) {
  return Start < Bytes.size() ? Bytes.subspan(static_cast<size_t>(Start)) : Bytes.last(0);
}

// The pixels of every byte value of Bits-bit indices, each index given through Table:
// the pixels of a group of 8 / (8 / Bits) bytes gathered into one word.
template <int Bits>
void UnpackWith(std::span<const uint8_t> Packed, const std::array<uint8_t, kPaletteEntries>& Table, uint8_t* Out) {
  static_assert(std::endian::native == std::endian::little, "a byte's pixels lie in a word's low bytes");
  constexpr size_t kPerByte = 8 / Bits;
  constexpr size_t kBytesPerGroup = kGroup / kPerByte;
  constexpr unsigned kMask = (1u << Bits) - 1;
  std::array<uint64_t, 256> pixelsOf;  // a byte's pixels in the word's low bytes, the first lowest
  for (unsigned b = 0; b < 256; ++b) {
    uint64_t pixels = 0;
    for (size_t k = 0; k < kPerByte; ++k) pixels |= uint64_t{Table[(b >> (8 - Bits * (k + 1))) & kMask]} << (8 * k);
    pixelsOf[b] = pixels;
  }
  const uint8_t* in = Packed.data();
  size_t i = 0;
  for (; i + kBytesPerGroup <= Packed.size(); i += kBytesPerGroup) {
    uint64_t group = 0;
#pragma GCC unroll 8
    for (size_t k = 0; k < kBytesPerGroup; ++k) group |= pixelsOf[in[i + k]] << (8 * kPerByte * k);
    StoreGroup(Out + i * kPerByte, group);
  }
  for (; i < Packed.size(); ++i) std::memcpy(Out + i * kPerByte, &pixelsOf[in[i]], kPerByte);
}

// Unpacks the rows of Data into Pixels as they stand; pixels it lacks are index 0.
// Returns whether Data held every row.
bool Unpack(std::span<const uint8_t> Data, int Bits, std::array<uint8_t, kPixelCount>& Pixels) {
  const size_t needed = static_cast<size_t>(kPixelCount) * Bits / 8;
  const std::span<const uint8_t> present = Data.first(std::min(Data.size(), needed));
  std::array<uint8_t, kPaletteEntries> same;
  for (int n = 0; n < kPaletteEntries; ++n) same[static_cast<size_t>(n)] = static_cast<uint8_t>(n);
  UnpackThrough(present, Bits, same, Pixels.data());
  const size_t written = present.size() * 8 / Bits;
  std::memset(Pixels.data() + written, 0, kPixelCount - written);
  return present.size() == needed;
}

// Turns rows stored top row first into the record's bottom-up order.
void FlipRows(std::array<uint8_t, kPixelCount>& Pixels) {
  for (int j = 0; j < kBmpHeight / 2; ++j)
    std::swap_ranges(Pixels.begin() + j * kBmpWidth, Pixels.begin() + (j + 1) * kBmpWidth,
                     Pixels.begin() + (kBmpHeight - 1 - j) * kBmpWidth);
}

}  // namespace

void MarkPackedIndices(std::span<const uint8_t> Packed, int Bits, std::array<bool, kPaletteEntries>& Used) {
  std::array<bool, 256> seen{};
  MarkIndices(Packed.data(), Packed.size(), seen);
  const unsigned mask = (1u << Bits) - 1;
  for (unsigned b = 0; b < 256; ++b)
    if (seen[b])
      for (int shift = 8 - Bits; shift >= 0; shift -= Bits) Used[(b >> shift) & mask] = true;
}

void UnpackThrough(std::span<const uint8_t> Packed, int Bits, const std::array<uint8_t, kPaletteEntries>& Table,
                   uint8_t* Out) {
  switch (Bits) {
    case 1:
      return UnpackWith<1>(Packed, Table, Out);
    case 2:
      return UnpackWith<2>(Packed, Table, Out);
    case 4:
      return UnpackWith<4>(Packed, Table, Out);
    default:
      return UnpackWith<8>(Packed, Table, Out);
  }
}

bool HasBmpSignature(std::span<const uint8_t> Bytes) { return GetLe16(Bytes.first(std::min<size_t>(Bytes.size(), 2)), 0) == kBmpSignature; }

TIndexedRead ReadBmp(std::span<const uint8_t> Bytes, T256BmpObject& Into) {
  // Every field the file does not supply reads as zero (GetLe past the end).
  Into.FileHeader = ParseFileHeader(Bytes.first(std::min<size_t>(Bytes.size(), kFileHeaderSize)));
  Into.InfoHeader = ParseInfoHeader(From(Bytes, kFileHeaderSize));
  const TBitmapInfoHeader& h = Into.InfoHeader;
  const TLoadResult refusal = CheckHeaders(h);
  if (refusal != TLoadResult::Loaded) return Refused(refusal);
  Into.InfoHeader.biSizeImage = kPixelCount;

  // The palette follows the info header, whatever its size; 0 entries stands for
  // all that the bit count can index. Offsets in 64 bits: both counts come from the
  // file.
  const int bits = h.biBitCount;
  const uint64_t paletteStart = kFileHeaderSize + uint64_t{h.biSize};
  const uint64_t declared = h.biClrUsed == 0 ? uint64_t{1} << bits : h.biClrUsed;
  const uint64_t kept = std::min<uint64_t>(declared, kMaxReadEntries);
  for (uint64_t n = 0; n < kPaletteEntries; ++n)
    Into.Colors[n] = n < kept ? QuadToColor(GetLe32(Bytes, static_cast<size_t>(paletteStart + kPaletteEntryBytes * n))) : 0;
  const uint64_t paletteEnd = paletteStart + kPaletteEntryBytes * declared;
  const uint64_t offBits = Into.FileHeader.bfOffBits;
  const std::span<const uint8_t> data = From(Bytes, offBits >= paletteEnd && offBits < Bytes.size() ? offBits : paletteEnd);

  TIndexedRead read;
  const bool topDown = h.biHeight < 0;
  if (h.biCompression == kRle8) {
    read.EndedEarly = !DecodeRle8(data, Into.Pixels);
  } else if (h.biCompression == kRle4) {
    read.EndedEarly = !DecodeRle4(data, Into.Pixels);
  } else if (bits == 8 && !topDown) {
    // The file's indices as they stand: the loader reads them in place.
    read.Indices = data.first(std::min<size_t>(data.size(), kPixelCount));
    read.EndedEarly = read.Indices.size() < static_cast<size_t>(kPixelCount);
    return read;
  } else if (const size_t packedSize = static_cast<size_t>(kPixelCount) * bits / 8; !topDown && data.size() >= packedSize) {
    // A whole picture of fewer bits: the loader unpacks it as it renumbers.
    read.Indices = data.first(packedSize);
    read.PackedBits = bits;
    return read;
  } else {
    read.EndedEarly = !Unpack(data, bits, Into.Pixels);
  }
  if (topDown) FlipRows(Into.Pixels);
  read.Indices = Into.Pixels;
  return read;
}
