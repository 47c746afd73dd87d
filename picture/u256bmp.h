// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One 320 x 400 picture with a palette of 256 entries: a picture item's picture, or
// the composite that a save or preview builds. This header is also the one home of
// the picture's rules that other layers use: the "no transparent index" value, the
// bits of the 2 x 2 mask, where a screen point's pixel is held, and how many palette
// entries a layer takes in a composite.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/fileio.h"

constexpr int kBmpWidth = 320;
constexpr int kBmpHeight = 400;
constexpr int kPixelCount = kBmpWidth * kBmpHeight;  // 128000, one byte per pixel
constexpr int kPaletteEntries = 256;
constexpr uint16_t kBmpSignature = 0x4D42;  // "BM", bfType of a bitmap file
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;  // the shortest Windows info header, the one a save writes
constexpr uint32_t kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * kPaletteEntries;  // 1078
constexpr uint32_t kBmpFileSize = kPixelDataOffset + kPixelCount;                               // 129078

// ---------------------------------------------------------------- transparent index

// A transparent index of 256 or more means none; anything up to 255, a negative
// value included, counts as set. Loading gives kNoTransparent.
constexpr int32_t kNoTransparent = kPaletteEntries;
constexpr bool HasTransparent(int32_t Transparent) { return Transparent < kNoTransparent; }

// True for the values a pixel index can hold, 0 to 255.
constexpr bool IsPaletteIndex(int32_t Value) { return Value >= 0 && Value < kPaletteEntries; }

// ---------------------------------------------------------------- the 2 x 2 mask

// Bits of ShowMask: which pixel of every 2 x 2 cell a picture paints in a
// composition. Parities are those of the column x and of the file row j (j = 0 is
// the bottom row), so the "upper" pixels lie on even file rows.
constexpr int32_t kMaskLeftUpper = 1;   // even column, even file row
constexpr int32_t kMaskLeftLower = 2;   // even column, odd file row
constexpr int32_t kMaskRightUpper = 4;  // odd column, even file row
constexpr int32_t kMaskRightLower = 8;  // odd column, odd file row
constexpr int32_t kMaskAll = kMaskLeftUpper | kMaskLeftLower | kMaskRightUpper | kMaskRightLower;  // 15

// The mask bit that covers column x of file row j.
constexpr int32_t MaskBitAt(int x, int j) {
  return ((x & 1) ? kMaskRightUpper : kMaskLeftUpper) << (j & 1);
}

// ---------------------------------------------------------------- pixel positions

// Rows are held in file order, bottom row first: the pixel at column x of screen
// row y (both from the top-left corner) is Pixels[ScreenPixelIndex(x, y)].
constexpr int ScreenPixelIndex(int x, int y) { return x + (kBmpHeight - 1 - y) * kBmpWidth; }
constexpr bool IsOnPicture(int x, int y) { return x >= 0 && x < kBmpWidth && y >= 0 && y < kBmpHeight; }

// ---------------------------------------------------------------- a picture's settings

// What the user sets for a picture of the list: its transparent index, which pixels
// of every 2 x 2 cell it paints, whether its colours are animated, and the colour
// count its file is reduced to when it is loaded (with or without dithering). The
// record holds them by these names; a list file's row, the settings dialog and undo
// keep them as one value. A new record, and so a composite, has all of them zero.
struct TPictureSettings {
  int32_t Transparent = 0;  // kNoTransparent (256) or more: none
  int32_t ShowMask = 0;     // kMask* bits of every 2 x 2 cell
  bool Anim = false;
  int32_t ColorLimit = 0;   // kNoColorLimit: the file's colours as they are
  bool Dither = false;      // a reduction spreads its error among the pixels of a frame
  bool operator==(const TPictureSettings&) const = default;
};

// The colour counts a picture's file may be reduced to; kNoColorLimit leaves it as
// it is.
constexpr int32_t kNoColorLimit = 0;
constexpr int32_t kMinColorLimit = 1;
constexpr int32_t kMaxColorLimit = kPaletteEntries;
constexpr bool IsColorLimit(int32_t Value) { return Value >= kMinColorLimit && Value <= kMaxColorLimit; }

// What a load gives a picture: no transparent index, all four pixels, still.
constexpr TPictureSettings kLoadedSettings{kNoTransparent, kMaskAll, false};

// ---------------------------------------------------------------- file names

// Whether Name's extension is ".bmp" in any case of its ASCII letters: the name a
// save gives its result.
bool IsBmpName(const std::string& Name);

// The extensions of the files the picture loader opens, in any case of their ASCII
// letters; what a file holds is decided by its content, not by which of them it has.
constexpr const char* kPictureExtensions[] = {".bmp", ".png"};
bool IsPictureName(const std::string& Name);
// The same names as file dialog patterns: "*.BMP *.PNG".
std::string PictureNamePatterns();

// ---------------------------------------------------------------- palette entries

// The palette entries a layer of NumColors colours takes in a composite: the
// transparent index, when set, takes none.
int32_t LayerEntryCount(int32_t NumColors, int32_t Transparent);

// Whether a layer that takes Need entries fits into a composite whose count is
// Taken; counted in 64 bits, so that a huge count cannot wrap round and pass.
constexpr bool LayerFits(int32_t Taken, int32_t Need) { return static_cast<int64_t>(Need) + Taken <= kPaletteEntries; }

// Which of a layer's indices a merge paints: those its pixels use under its mask,
// the transparent index left out; the first Count of Indices, ascending.
struct TPaintedIndices {
  std::array<uint8_t, kPaletteEntries> Indices{};
  int Count = 0;
};

// ---------------------------------------------------------------- outcomes

// What a load came to; the status text is derived from it (LoadResultText).
enum class TLoadResult : uint8_t {
  Loaded,
  BadExtension,
  CannotRead,
  Not256Colors,
  BadWidth,
  BadHeight,
  BadHeaderSize,   // an info header shorter than 40 bytes: the OS/2 one, or garbage
  BadCompression,  // not a compression that fits the bit count
  NotAPicture,     // neither a BMP nor a PNG file
  TooManyColors,   // a full-colour file: more than 256 colours
  Damaged,         // a PNG whose header or palette fails its checksum
  TooMuchData,     // a PNG whose image data goes on past the picture
  OutOfMemory,     // the memory ran out while the picture was read or reduced
  FullColourEndedEarly,  // a full-colour PNG whose image data ends before the picture
  FullColourUnreadable,  // a full-colour file of a kind or state that cannot be decoded
};

// What a loaded file held.
enum class TPictureFormat : uint8_t { None, Bmp, Png };

// The "Error!!" text of a refused load; empty for Loaded.
std::string LoadResultText(TLoadResult Result);

// What is said of a picture whose file ended early (EndedEarly), named Name:
// "<Name> は途中で終わっています".
std::string EndedEarlyText(const std::string& Name);

// The status text of a save of FileName (TSaveResult, platform/fileio.h):
// "...に保存しました。", "...に保存しましたが、まだディスクに書き込まれていないかもしれません。"
// when its folder could not be flushed, or "Error:...を作成できませんでした。".
std::string SaveResultText(const TSaveResult& Result, const std::string& FileName);

// Why a save failed, in words: the refusals in Japanese, the system's own text of
// its error number otherwise; empty when there is none.
std::string SaveFailureReason(const TSaveResult& Result);

// What is said of a target that holds its new file after a failed set of saves
// (its old file could not be put back), Kept naming where the old file's bytes are
// (TSafeSave::KeptOld), or empty: "<FileName> は新しいファイルになりました。..."
std::string NotPutBackText(const std::string& FileName, const std::string& Kept);

// ---------------------------------------------------------------- the record

// BITMAPFILEHEADER layout, 14 bytes little-endian on disk.
struct TBitmapFileHeader {
  uint16_t bfType = 0;
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;
};

// BITMAPINFOHEADER layout, 40 bytes little-endian on disk.
struct TBitmapInfoHeader {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// Fields are public: items, dialogs and the composition read and write them. The
// settings (Transparent, ShowMask, Anim) come from TPictureSettings.
// The record is about 130 KB; keep it on the heap.
class T256BmpObject : public TPictureSettings {
 public:
  // Makes an all-zero record and loads FileName into it. With an empty name it is
  // an empty composite (Loaded false, Message the extension error). The pixels are
  // not cleared before the load, which writes every one of them; a load that fails
  // leaves them all zero.
  explicit T256BmpObject(const std::string& FileName);
  // The same, loading as Settings ask (the two-argument Load).
  T256BmpObject(const std::string& FileName, const TPictureSettings& Settings);
  // An all-zero record with nothing loaded and an empty Message, for LoadFromBytes.
  T256BmpObject() : Pixels{} {}

  // Reads, checks and compacts a BMP or PNG file. Called once, by the constructor.
  bool LoadFromFile(const std::string& FileName);
  // The same, handing back what the load came to.
  TLoadResult Load(const std::string& FileName);
  // Loads FileName and gives the picture Settings. With a colour limit the file may
  // also be a full-colour one, or hold more colours than the limit: it is then
  // reduced to them (picture/Reduce.h), and a reduction that reserves an entry for
  // transparent pixels makes that entry the picture's transparent index.
  TLoadResult Load(const std::string& FileName, const TPictureSettings& Settings);
  // Checks and compacts the bytes of a BMP or PNG file read from FileName, which has
  // passed the extension test: what a load does once the file has been read.
  TLoadResult LoadFromBytes(std::span<const uint8_t> Bytes, const std::string& FileName);

  // Writes the record as a 129078-byte BMP file.
  bool SaveToFile(const std::string& FileName);
  // The same, handing back what the save came to.
  TSaveResult Save(const std::string& FileName);
  // The first step of a save that the caller commits, together with others: writes
  // the file's bytes into Target. Message is not set.
  bool WriteTo(TSafeSave& Target);
  // Fills FilePalette and the headers with what a saved file holds and returns the
  // file's first 1078 bytes (headers and palette); Pixels follow them in the file.
  std::array<uint8_t, kPixelDataOffset> PrepareFileHead();

  // The picture's settings as one value.
  TPictureSettings& Settings() { return *this; }
  const TPictureSettings& Settings() const { return *this; }

  // Adds Count entries to NumColors, with no test.
  void AddColors(int32_t Count);
  // Merges Layer into this composite at Layer.ColorOffset.
  bool Synthesis(const T256BmpObject& Layer);
  // The merge of a layer whose pixels a later merge of the same layer paints over:
  // everything Synthesis does but the pixels. Painted is PaintedIndices(Layer).
  bool SynthesisColors(const T256BmpObject& Layer, const TPaintedIndices& Painted);

  std::string FileName;                              // UTF-8 path; empty in a composite
  TBitmapFileHeader FileHeader;
  TBitmapInfoHeader InfoHeader;
  std::array<uint32_t, kPaletteEntries> FilePalette{};  // entries in file order, as LE words
  std::array<uint32_t, kPaletteEntries> Colors{};       // colour values: red in the low byte
  std::array<uint8_t, kPixelCount> Pixels;              // rows bottom-up: Pixels[j * 320 + x]; set
                                                        // by every constructor (see above)
  int32_t NumColors = 0;
  int32_t NumAnimColors = 0;
  bool Loaded = false;
  int32_t ColorOffset = 0;
  std::string Message;       // UTF-8 status or error text
  TPictureFormat Format = TPictureFormat::None;  // what the loaded file held
  // The file ended before its picture did: the missing pixels are index 0 (and the
  // missing palette entries black), as a load always takes them.
  bool EndedEarly = false;
  // The lowest index in use whose colour the file marks fully transparent;
  // kNoTransparent when there is none. Adding the picture offers it as Transparent.
  int32_t ClearIndex = kNoTransparent;
};

// The merge rule written plainly, one pixel at a time: what Synthesis must do. The
// tests and the fuzz target compare Synthesis against it on random layers.
bool SynthesisPerPixel(T256BmpObject& Composite, const T256BmpObject& Layer);

// What a merge of Layer paints, found without painting: one look at every pixel
// under the mask (a group of eight like the one before it, none).
TPaintedIndices PaintedIndices(const T256BmpObject& Layer);

// Palette entry in file order (blue, green, red, reserved) <-> colour value
// (red, green, blue, 0): bytes 0 and 2 swap, byte 3 is cleared.
uint32_t QuadToColor(uint32_t Quad);
uint32_t ColorToQuad(uint32_t Color);
