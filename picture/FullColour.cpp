// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/FullColour.h"

#include <png.h>

#include <bit>
#include <cstring>

#include "picture/LeBytes.h"
#include "picture/PngScan.h"

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kOpaque = 255;

// BMP fields this reader needs (offsets from the start of the file).
constexpr size_t kOffBitsAt = 10;
constexpr size_t kInfoAt = 14;
constexpr size_t kWidthAt = kInfoAt + 4;
constexpr size_t kHeightAt = kInfoAt + 8;
constexpr size_t kBitCountAt = kInfoAt + 14;
constexpr size_t kCompressionAt = kInfoAt + 16;
constexpr size_t kMasksInHeaderAt = kInfoAt + 40;  // red, green, blue, then alpha in a V3+ header
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;  // red, green, blue and alpha masks
// Headers long enough to hold the three colour masks (V2, 52 bytes) and the alpha
// mask too (V3, 56 bytes). A 40-byte header with bit fields has its masks after it.
constexpr uint32_t kHeaderWithMasks = 52;
constexpr uint32_t kHeaderWithAlphaMask = 56;
constexpr uint32_t kMaskBytes = 3 * 4;
constexpr uint32_t kAlphaMaskBytes = 4;
// A header longer than this is no BMP header (the longest, V5, has 124 bytes).
constexpr uint32_t kMaxInfoHeaderSize = 1024;

// One channel of a pixel word: the masked bits, scaled to 0..255.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  explicit TChannel(uint32_t M = 0) : Mask(M), Shift(M ? std::countr_zero(M) : 0), Max(M ? M >> Shift : 0) {}
  uint8_t Of(uint32_t Word, uint8_t Missing) const {
    if (Max == 0) return Missing;
    return static_cast<uint8_t>((uint64_t{(Word & Mask) >> Shift} * 255 + Max / 2) / Max);
  }
};

TLoadResult DecodePng(std::span<const uint8_t> Bytes, TRgbaPicture& Picture) {
  // libpng's simple reader skips the text and other chunks it does not need; the
  // image data it would inflate to the end is looked at first.
  const TPngScan scan = ScanPng(Bytes);
  if (const TLoadResult scanned = ScannedResult(scan); scanned != TLoadResult::Loaded) return scanned;
  // A file libpng cannot read fails at its end, for the reason the scan found.
  const TLoadResult failed = scan == TPngScan::Short ? TLoadResult::FullColourEndedEarly : TLoadResult::FullColourUnreadable;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, Bytes.data(), Bytes.size())) return failed;
  TLoadResult result = TLoadResult::Loaded;
  if (image.width != static_cast<png_uint_32>(kBmpWidth))
    result = TLoadResult::BadWidth;
  else if (image.height != static_cast<png_uint_32>(kBmpHeight))
    result = TLoadResult::BadHeight;
  if (result != TLoadResult::Loaded) {
    png_image_free(&image);
    return result;
  }
  image.format = PNG_FORMAT_RGBA;
  Picture.Rgba.assign(kRgbaBytes, 0);
  // A negative stride writes the top row last: bottom row first, as the picture keeps them.
  if (!png_image_finish_read(&image, nullptr, Picture.Rgba.data(), -kBmpWidth * kRgbaChannels, nullptr)) {
    png_image_free(&image);
    return failed;
  }
  return TLoadResult::Loaded;
}

TLoadResult DecodeBmp(std::span<const uint8_t> Bytes, TRgbaPicture& Picture) {
  const uint32_t infoSize = GetLe32(Bytes, kInfoAt);
  const uint16_t bitCount = GetLe16(Bytes, kBitCountAt);
  const uint32_t compression = GetLe32(Bytes, kCompressionAt);
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) return TLoadResult::Not256Colors;
  // A full-colour BMP from here on: what this reader does not take is said as such.
  if (infoSize < kInfoHeaderSize || infoSize > kMaxInfoHeaderSize) return TLoadResult::FullColourUnreadable;
  const bool masked = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (compression != kBiRgb && !(masked && bitCount != 24)) return TLoadResult::FullColourUnreadable;
  const int32_t width = static_cast<int32_t>(GetLe32(Bytes, kWidthAt));
  const int32_t height = static_cast<int32_t>(GetLe32(Bytes, kHeightAt));
  if (width != kBmpWidth) return TLoadResult::BadWidth;
  if (height != kBmpHeight && height != -kBmpHeight) return TLoadResult::BadHeight;

  TChannel red, green, blue, alpha;
  size_t headersEnd = kInfoAt + infoSize;
  if (masked) {
    const size_t masksAt = infoSize >= kHeaderWithMasks ? kMasksInHeaderAt : headersEnd;
    red = TChannel(GetLe32(Bytes, masksAt));
    green = TChannel(GetLe32(Bytes, masksAt + 4));
    blue = TChannel(GetLe32(Bytes, masksAt + 8));
    // The alpha mask is in a V3 or longer header, or follows the colour masks of a
    // 40-byte one when the compression says it is there.
    const bool alphaAfter = compression == kBiAlphaBitfields && infoSize < kHeaderWithMasks;
    if (infoSize >= kHeaderWithAlphaMask) alpha = TChannel(GetLe32(Bytes, kMasksInHeaderAt + 12));
    if (alphaAfter) alpha = TChannel(GetLe32(Bytes, masksAt + 12));
    if (infoSize < kHeaderWithMasks) headersEnd += kMaskBytes + (alphaAfter ? kAlphaMaskBytes : 0);
  } else if (bitCount == 16) {
    red = TChannel(0x7C00), green = TChannel(0x03E0), blue = TChannel(0x001F);
  } else {
    red = TChannel(0xFF0000), green = TChannel(0x00FF00), blue = TChannel(0x0000FF);
  }
  // The pixels start at bfOffBits when it lies past the headers and inside the file.
  const uint32_t offBits = GetLe32(Bytes, kOffBitsAt);
  const size_t pixelsAt = offBits >= headersEnd && offBits < Bytes.size() ? offBits : headersEnd;
  const size_t bytesPerPixel = bitCount / 8;
  const size_t stride = (size_t{kBmpWidth} * bytesPerPixel + 3) & ~size_t{3};

  Picture.Rgba.assign(kRgbaBytes, 0);
  // The last row needs no padding after it.
  Picture.EndedEarly = Bytes.size() < pixelsAt + stride * (kBmpHeight - 1) + size_t{kBmpWidth} * bytesPerPixel;
  uint8_t* out = Picture.Rgba.data();
  for (int j = 0; j < kBmpHeight; ++j) {
    // A top-down file (negative height) holds the top row first.
    const size_t fileRow = height < 0 ? static_cast<size_t>(kBmpHeight - 1 - j) : static_cast<size_t>(j);
    const size_t rowAt = pixelsAt + fileRow * stride;
    for (int x = 0; x < kBmpWidth; ++x, out += kRgbaChannels) {
      const uint32_t word = GetLe(Bytes, rowAt + x * bytesPerPixel, bytesPerPixel);
      out[0] = red.Of(word, 0);
      out[1] = green.Of(word, 0);
      out[2] = blue.Of(word, 0);
      out[3] = alpha.Of(word, kOpaque);
    }
  }
  return TLoadResult::Loaded;
}

}  // namespace

TLoadResult DecodeFullColour(std::span<const uint8_t> Bytes, TRgbaPicture& Picture) {
  if (Bytes.size() >= sizeof kPngSignature && std::memcmp(Bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
    return DecodePng(Bytes, Picture);
  if (GetLe16(Bytes, 0) == kBmpSignature) return DecodeBmp(Bytes, Picture);
  return TLoadResult::Not256Colors;
}

TRgbaPicture RgbaFromIndexed(const T256BmpObject& Picture) {
  TRgbaPicture rgba;
  rgba.Rgba.resize(kRgbaBytes);
  uint8_t* out = rgba.Rgba.data();
  for (uint8_t index : Picture.Pixels) {
    const uint32_t colour = Picture.Colors[index];
    out[0] = static_cast<uint8_t>(colour);
    out[1] = static_cast<uint8_t>(colour >> 8);
    out[2] = static_cast<uint8_t>(colour >> 16);
    out[3] = kOpaque;
    out += kRgbaChannels;
  }
  return rgba;
}
