// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PngScan.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "picture/u256bmp.h"

namespace {

constexpr size_t kSignatureBytes = 8;
// A chunk: its length (4 bytes, big-endian), type (4), data, checksum (4).
constexpr size_t kChunkOverhead = 12;
constexpr size_t kIhdrBytes = 13;
// Inflated image data goes through a buffer of this size and is only counted.
constexpr size_t kScratchBytes = 64 * 1024;

uint32_t GetBe32(std::span<const uint8_t> Bytes, size_t At) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | (At + i < Bytes.size() ? Bytes[At + i] : 0);
  return v;
}

// The bytes of a row of Width pixels of BitsPerPixel, with the filter byte before it.
uint64_t RowBytes(uint64_t Width, uint64_t BitsPerPixel) { return 1 + (Width * BitsPerPixel + 7) / 8; }

// How many bytes the inflated image data of a picture of this header holds: its
// rows, or the rows of the seven passes of an interlaced one.
uint64_t ImageDataBytes(uint32_t Width, uint32_t Height, uint64_t BitsPerPixel, bool Interlaced) {
  if (!Interlaced) return Height * RowBytes(Width, BitsPerPixel);
  struct TPass {
    uint32_t X, Y, StepX, StepY;
  };
  static constexpr std::array<TPass, 7> kPasses = {
      {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  uint64_t total = 0;
  for (const TPass& pass : kPasses) {
    const uint64_t width = Width > pass.X ? (Width - pass.X + pass.StepX - 1) / pass.StepX : 0;
    const uint64_t height = Height > pass.Y ? (Height - pass.Y + pass.StepY - 1) / pass.StepY : 0;
    if (width > 0 && height > 0) total += height * RowBytes(width, BitsPerPixel);
  }
  return total;
}

// The bits of a pixel of a colour type at a depth; 0 for a type that does not exist.
uint64_t BitsPerPixel(uint8_t ColourType, uint8_t Depth) {
  switch (ColourType) {
    case 0:  // grey
    case 3:  // palette
      return Depth;
    case 2:  // RGB
      return 3u * Depth;
    case 4:  // grey and alpha
      return 2u * Depth;
    case 6:  // RGBA
      return 4u * Depth;
    default:
      return 0;
  }
}

// Inflates the image data, counting its bytes, and stops as soon as they are more
// than Limit.
class TImageData {
 public:
  explicit TImageData(uint64_t Limit) : FLimit(Limit) { FReady = inflateInit(&FStream) == Z_OK; }
  ~TImageData() {
    if (FReady) inflateEnd(&FStream);
  }
  TImageData(const TImageData&) = delete;
  TImageData& operator=(const TImageData&) = delete;

  // Whether the data ends before the picture does: the file was cut, or the stream
  // ended early (data that does not inflate is damage, not an early end).
  bool Short() const { return !FBroken && FOut < FLimit; }

  // Takes one IDAT chunk's data; false once the data is known to be too much.
  bool Add(std::span<const uint8_t> Data) {
    if (!FReady || FEnded) return true;
    FStream.next_in = const_cast<Bytef*>(Data.data());
    FStream.avail_in = static_cast<uInt>(Data.size());
    while (FStream.avail_in > 0) {
      FStream.next_out = FScratch.data();
      FStream.avail_out = static_cast<uInt>(FScratch.size());
      const int r = inflate(&FStream, Z_NO_FLUSH);
      FOut += FScratch.size() - FStream.avail_out;
      if (FOut > FLimit) return false;
      if (r == Z_STREAM_END || (r != Z_OK && r != Z_BUF_ERROR)) {
        FEnded = true;  // the end, or damage that libpng reports in its own words
        FBroken = r != Z_STREAM_END;
        return true;
      }
      if (r == Z_BUF_ERROR) return true;
    }
    return true;
  }

 private:
  z_stream FStream{};
  bool FReady = false;
  bool FEnded = false;
  bool FBroken = false;
  uint64_t FLimit;
  uint64_t FOut = 0;
  std::array<Bytef, kScratchBytes> FScratch{};
};

}  // namespace

TPngScan ScanPng(std::span<const uint8_t> Bytes) {
  std::unique_ptr<TImageData> data;
  for (size_t at = kSignatureBytes; at + kChunkOverhead <= Bytes.size();) {
    const uint32_t length = GetBe32(Bytes, at);
    if (length > Bytes.size() - at - kChunkOverhead) break;  // cut short: libpng says so
    const std::string_view type(reinterpret_cast<const char*>(Bytes.data() + at + 4), 4);
    const std::span<const uint8_t> body = Bytes.subspan(at + 8, length);
    if (type == "IHDR" || type == "PLTE") {
      const uLong crc = crc32(crc32(0, Bytes.data() + at + 4, 4), body.data(), static_cast<uInt>(body.size()));
      if (crc != GetBe32(Bytes, at + 8 + length)) return TPngScan::Damaged;
    }
    if (type == "IHDR" && length == kIhdrBytes && data == nullptr) {
      const uint32_t width = GetBe32(body, 0), height = GetBe32(body, 4);
      const uint64_t bits = BitsPerPixel(body[9], body[8]);
      // Only a picture the readers take has its data decoded at all.
      if (width != static_cast<uint32_t>(kBmpWidth) || height != static_cast<uint32_t>(kBmpHeight) || bits == 0)
        return TPngScan::Fine;
      data = std::make_unique<TImageData>(ImageDataBytes(width, height, bits, body[12] != 0));
    } else if (type == "IDAT" && data != nullptr) {
      if (!data->Add(body)) return TPngScan::TooMuchData;
    } else if (type == "IEND") {
      break;
    }
    at += kChunkOverhead + length;
  }
  return data != nullptr && data->Short() ? TPngScan::Short : TPngScan::Fine;
}

TLoadResult ScannedResult(TPngScan Scan) {
  switch (Scan) {
    case TPngScan::Fine:
    case TPngScan::Short:
      break;
    case TPngScan::Damaged:
      return TLoadResult::Damaged;
    case TPngScan::TooMuchData:
      return TLoadResult::TooMuchData;
  }
  return TLoadResult::Loaded;
}
