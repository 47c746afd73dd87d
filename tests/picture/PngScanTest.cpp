// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files that libpng would work through to the end, or call by another name:
// image data that goes on past the picture (a bomb), and a damaged header or
// palette. The files are made here, chunk by chunk, with zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/FullColour.h"
#include "picture/PngScan.h"
#include "picture/u256bmp.h"

namespace {

void PutBe32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<uint8_t>(V >> shift));
}

void Chunk(std::vector<uint8_t>& Out, const char* Type, const std::vector<uint8_t>& Data) {
  PutBe32(Out, static_cast<uint32_t>(Data.size()));
  const size_t typeAt = Out.size();
  Out.insert(Out.end(), Type, Type + 4);
  Out.insert(Out.end(), Data.begin(), Data.end());
  PutBe32(Out, static_cast<uint32_t>(crc32(0, Out.data() + typeAt, static_cast<uInt>(Data.size() + 4))));
}

struct Plan {
  uint8_t ColourType = 2;  // RGB
  bool Interlaced = false;
  uint64_t Extra = 0;      // zero bytes that the image data holds past the picture
  uint64_t Missing = 0;    // bytes of the picture that the image data lacks
};

// The inflated image data of the picture: every row (of every pass) a filter byte 0
// and zero pixels; the pixels of an indexed picture are index 0.
uint64_t PictureBytes(const Plan& P) {
  const uint64_t bytesPerPixel = P.ColourType == 3 ? 1 : 3;
  if (!P.Interlaced) return uint64_t{kBmpHeight} * (1 + kBmpWidth * bytesPerPixel);
  // Adam7 on 320 x 400: passes of 40x50, 40x50, 80x50, 80x100, 160x100, 160x200, 320x200.
  const int passes[7][2] = {{40, 50}, {40, 50}, {80, 50}, {80, 100}, {160, 100}, {160, 200}, {320, 200}};
  uint64_t total = 0;
  for (const auto& pass : passes) total += uint64_t(pass[1]) * (1 + pass[0] * bytesPerPixel);
  return total;
}

std::vector<uint8_t> MakePng(const Plan& P) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, kBmpWidth);
  PutBe32(header, kBmpHeight);
  header.insert(header.end(), {8, P.ColourType, 0, 0, static_cast<uint8_t>(P.Interlaced ? 1 : 0)});
  Chunk(png, "IHDR", header);
  if (P.ColourType == 3) Chunk(png, "PLTE", std::vector<uint8_t>(3 * 16, 0x40));
  // Zeros, streamed through the compressor a megabyte at a time.
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  std::vector<uint8_t> compressed(64 * 1024), data;
  const std::vector<uint8_t> zeros(1 << 20, 0);
  uint64_t left = PictureBytes(P) + P.Extra - P.Missing;
  int flush = Z_NO_FLUSH;
  do {
    const uint64_t piece = std::min<uint64_t>(left, zeros.size());
    left -= piece;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(piece);
    int r;
    do {
      z.next_out = compressed.data();
      z.avail_out = static_cast<uInt>(compressed.size());
      r = deflate(&z, flush);
      data.insert(data.end(), compressed.begin(), compressed.end() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  Chunk(png, "IDAT", data);
  Chunk(png, "IEND", {});
  return png;
}

// Loads the file as the indexed reader does, or decodes it as the full-colour one.
TLoadResult Load(const std::vector<uint8_t>& Png) {
  if (Png[25] == 3) {
    T256BmpObject picture;
    return picture.LoadFromBytes(Png, "p.png");
  }
  TRgbaPicture picture;
  return DecodeFullColour(Png, picture);
}

struct BombCase {
  const char* Label;
  Plan File;
  TLoadResult Result;
};
void PrintTo(const BombCase& c, std::ostream* os) { *os << c.Label; }

class PngImageData : public ::testing::TestWithParam<BombCase> {};

// Exactly the picture's bytes load; a single byte more is refused before libpng
// inflates it, as are 64 MiB more (from a file of 64 KiB). A stream that ends
// before the picture is libpng's to report.
TEST_P(PngImageData, PastThePictureIsRefused) {
  const BombCase& c = GetParam();
  const std::vector<uint8_t> png = MakePng(c.File);
  EXPECT_EQ(Load(png), c.Result);
  const TPngScan scan = c.Result == TLoadResult::TooMuchData ? TPngScan::TooMuchData
                       : c.File.Missing > 0                    ? TPngScan::Short
                                                               : TPngScan::Fine;
  EXPECT_EQ(ScanPng(png), scan);
}

constexpr uint64_t kMiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, PngImageData,
    ::testing::Values(BombCase{"RgbExact", {2, false, 0}, TLoadResult::Loaded},
                      BombCase{"RgbOneByteOver", {2, false, 1}, TLoadResult::TooMuchData},
                      BombCase{"RgbBomb", {2, false, 64 * kMiB}, TLoadResult::TooMuchData},
                      BombCase{"InterlacedRgbExact", {2, true, 0}, TLoadResult::Loaded},
                      BombCase{"InterlacedRgbOneByteOver", {2, true, 1}, TLoadResult::TooMuchData},
                      BombCase{"IndexedExact", {3, false, 0}, TLoadResult::Loaded},
                      BombCase{"IndexedOneByteOver", {3, false, 1}, TLoadResult::TooMuchData},
                      BombCase{"IndexedBomb", {3, false, 64 * kMiB}, TLoadResult::TooMuchData},
                      BombCase{"InterlacedIndexedExact", {3, true, 0}, TLoadResult::Loaded},
                      BombCase{"IndexedShort", {3, false, 0, 1}, TLoadResult::Loaded}),
    [](const auto& info) { return std::string(info.param.Label); });

// A file whose image data lacks only the picture's last row has ended early: the
// indexed reader loads it and says so; the full-colour one, which needs every row,
// says why it cannot.
TEST(PngImageDataTest, MissingOnlyTheLastRowEndedEarly) {
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing);
    T256BmpObject indexed;
    ASSERT_EQ(indexed.LoadFromBytes(MakePng({3, false, 0, missing ? 1 + kBmpWidth : 0u}), "p.png"), TLoadResult::Loaded);
    EXPECT_EQ(indexed.EndedEarly, missing);
    TRgbaPicture full;
    EXPECT_EQ(DecodeFullColour(MakePng({2, false, 0, missing ? 1 + 3 * kBmpWidth : 0u}), full),
              missing ? TLoadResult::FullColourEndedEarly : TLoadResult::Loaded);
  }
}

// A header or palette whose checksum fails is a damaged PNG, not "neither a BMP
// nor a PNG"; the message says so.
TEST(PngDamageTest, BadChecksumOfTheHeaderOrPaletteIsNamed) {
  const std::vector<uint8_t> good = MakePng({3, false, 0});
  constexpr size_t kIhdrCrcAt = 8 + 8 + 13;
  constexpr size_t kPlteCrcAt = kIhdrCrcAt + 4 + 8 + 48;
  for (const size_t at : {kIhdrCrcAt, kPlteCrcAt, size_t{8 + 8 + 4}}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> png = good;
    png[at] ^= 1;  // the checksum, or a byte of the height
    T256BmpObject picture;
    EXPECT_EQ(picture.LoadFromBytes(png, "p.png"), TLoadResult::Damaged);
    EXPECT_EQ(picture.Message, "Error!!PNG ファイルが壊れています (ヘッダーかパレットのチェックサムが合いません)");
  }
  T256BmpObject picture;
  EXPECT_EQ(picture.LoadFromBytes(good, "p.png"), TLoadResult::Loaded);
}

}  // namespace
