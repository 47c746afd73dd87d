// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/u256bmp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "picture/BmpReader.h"
#include "picture/Groups.h"
#include "picture/LeBytes.h"
#include "picture/PngReader.h"
#include "picture/Reduce.h"
#include "platform/fileext.h"
#include "platform/fileio.h"
#include "platform/wrap.h"

namespace {

// Loads a BMP or PNG file into the 320 x 400 record and writes the record back as an 8-bit BMP.
// Load tests the extension, reads a bounded number of bytes and hands them to LoadFromBytes, or to
// LoadReduced when a colour limit is set. LoadFromBytes picks a reader by content, then renumbers
// the indices in use so that they are contiguous from 0. A refusal leaves Loaded false and its
// text in Message, and the file constructors then clear the pixels. Saving runs from Save through
// WriteTo to PrepareFileHead, and is committed only once every byte has been written.
constexpr uint32_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;  // 54: a saved file's palette starts here
// The loader reads at most this much of a file. An uncompressed picture needs 129078
// bytes (a little more with a long palette); what lies beyond the bound is treated
// like the missing end of a short file.
constexpr size_t kMaxPictureFileBytes = 64u << 20;
// A file without a signature that the first loader, which never looked at it, read:
// its header says 8 bits. It is still read as a BMP.
constexpr uint16_t kUnsignedBmpBitCount = 8;
// Byte 28 of the file: the bit count lies 14 bytes into the info header, where PutInfoHeader also
// writes it.
constexpr size_t kBitCountOffset = kFileHeaderSize + 14;

// Fields go out one by one at their disk offsets, because the struct in memory is padded: bfSize
// follows bfType at byte 2 on disk, but is aligned to 4 in memory.
void PutFileHeader(std::span<uint8_t> b, const TBitmapFileHeader& h) {
  PutLe16(b, 0, h.bfType);
  PutLe32(b, 2, h.bfSize);
  PutLe16(b, 6, h.bfReserved1);
  PutLe16(b, 8, h.bfReserved2);
  PutLe32(b, 10, h.bfOffBits);
}

void PutInfoHeader(std::span<uint8_t> b, const TBitmapInfoHeader& h) {
  PutLe32(b, 0, h.biSize);
  PutLe32(b, 4, static_cast<uint32_t>(h.biWidth));
  PutLe32(b, 8, static_cast<uint32_t>(h.biHeight));
  PutLe16(b, 12, h.biPlanes);
  PutLe16(b, 14, h.biBitCount);
  PutLe32(b, 16, h.biCompression);
  PutLe32(b, 20, h.biSizeImage);
  PutLe32(b, 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  PutLe32(b, 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  PutLe32(b, 32, h.biClrUsed);
  PutLe32(b, 36, h.biClrImportant);
}

// The format Bytes hold, from their signature.
TPictureFormat FormatOf(std::span<const uint8_t> Bytes) {
  // This only chooses a reader; whether the picture is acceptable is settled by the reader's
  // result.
  if (HasPngSignature(Bytes)) return TPictureFormat::Png;
  if (HasBmpSignature(Bytes) || GetLe16(Bytes, kBitCountOffset) == kUnsignedBmpBitCount) return TPictureFormat::Bmp;
  return TPictureFormat::None;
}

// Dst[p] = Table[Src[p]] for the Count indices at Src (Dst may be Src itself), the
// new indices of a group gathered into one word.
void Renumber(const uint8_t* Src, size_t Count, const std::array<uint8_t, kPaletteEntries>& Table, uint8_t* Dst) {
  size_t p = 0;
  // Whole groups only, so nothing is read or written past Count. With Count 13, one group covers 0
  // to 7 and the last loop takes 8 to 12.
  for (; p + kGroup <= Count; p += kGroup) {
    // The whole group is read before any of it is stored, which is what lets Dst be Src.
    const uint64_t group = LoadGroup(Src + p);
    uint64_t renumbered = 0;
#pragma GCC unroll 8
    // Each byte goes back to the position it came from: with Table[5] = 2, a 05 at bit 16 becomes
    // a 02 at bit 16.
    for (int b = 0; b < 8 * kGroup; b += 8) renumbered |= static_cast<uint64_t>(Table[(group >> b) & 0xFF]) << b;
    std::memcpy(Dst + p, &renumbered, sizeof renumbered);
  }
  for (; p < Count; ++p) Dst[p] = Table[Src[p]];
}

TIndexedRead ReadPicture(std::span<const uint8_t> Bytes, TPictureFormat Format, T256BmpObject& Into) {
  switch (Format) {
    case TPictureFormat::Bmp:
      return ReadBmp(Bytes, Into);
    case TPictureFormat::Png:
      return ReadPng(Bytes, Into);
    case TPictureFormat::None:
      break;
  }
  return Refused(TLoadResult::NotAPicture);
}

// A refused load: nothing loaded, and the refusal's text.
TLoadResult Refuse(T256BmpObject& Picture, TLoadResult Result) {
  // The pixels are not touched here; a caller that needs them zero after a refusal clears them, as
  // the constructors do.
  Picture.Loaded = false;
  Picture.Message = LoadResultText(Result);
  return Result;
}

// Runs a load of Picture; memory that runs out on the way refuses this picture
// alone, with its own text.
template <class F>
TLoadResult WithinMemory(T256BmpObject& Picture, F&& Load) {
  // Only bad_alloc is turned into a refusal; another exception passes through to the caller.
  try {
    return Load();
  } catch (const std::bad_alloc&) {
    return Refuse(Picture, TLoadResult::OutOfMemory);
  }
}

}  // namespace

bool IsBmpName(const std::string& Name) { return SameTextAscii(ExtractFileExt(Name), ".bmp"); }

bool IsPictureName(const std::string& Name) {
  const std::string ext = ExtractFileExt(Name);
  return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                     [&ext](const char* e) { return SameTextAscii(ext, e); });
}

std::string PictureNamePatterns() {
  std::string patterns;
  for (const char* e : kPictureExtensions) {
    if (!patterns.empty()) patterns += ' ';
    patterns += '*';
    // Upper case is formed by arithmetic on a to z, so the result does not depend on the locale,
    // and the dot passes unchanged.
    for (const char* c = e; *c != 0; ++c) patterns += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
  }
  return patterns;
}

int32_t LayerEntryCount(int32_t NumColors, int32_t Transparent) {
  // A layer of 16 colours takes 15 entries with transparent index 0 or -1, and 16 with 256. The
  // subtraction wraps, so an extreme count does not overflow.
  return HasTransparent(Transparent) ? WrapSub(NumColors, 1) : NumColors;
}

std::string LoadResultText(TLoadResult Result) {
  switch (Result) {
    case TLoadResult::Loaded:
      return std::string();
    case TLoadResult::BadExtension:
      return "Error!!拡張子がBMPではありません";
    case TLoadResult::CannotRead:
      return "Error!!ファイルを読み込む事ができませんでした";
    case TLoadResult::Not256Colors:
      return "Error!!画像が256色ではありません";
    case TLoadResult::BadWidth:
      return "Error!!画像の幅が320ドットではありません";
    case TLoadResult::BadHeight:
      return "Error!!画像の高さが400ドットではありません";
    case TLoadResult::BadHeaderSize:
      return "Error!!画像がWindows形式のBMPではありません";
    case TLoadResult::BadCompression:
      return "Error!!画像が無圧縮でもRLE8でもありません";
    case TLoadResult::NotAPicture:
      return "Error!!BMP でも PNG でもありません";
    case TLoadResult::TooManyColors:
      return "Error!!256色を超える画像です。リストの行に colors=256 を付けると減色して読み込みます";
    case TLoadResult::Damaged:
      return "Error!!PNG ファイルが壊れています (ヘッダーかパレットのチェックサムが合いません)";
    case TLoadResult::TooMuchData:
      return "Error!!PNG の画像データが画像の大きさを超えて続いています";
    case TLoadResult::OutOfMemory:
      return "Error!!メモリが足りません";
    case TLoadResult::FullColourEndedEarly:
      return "Error!!フルカラーの PNG が途中で終わっているので減色できません";
    case TLoadResult::FullColourUnreadable:
      return "Error!!このフルカラーの画像は読めません (対応していない形式か、壊れています)";
  }
  // The switch has no default, so a compiler can warn about an enumerator without a text; this
  // return serves a value outside the enumeration.
  return std::string();
}

std::string EndedEarlyText(const std::string& Name) { return Name + " は途中で終わっています"; }

std::string SaveResultText(const TSaveResult& Result, const std::string& FileName) {
  switch (Result.Status) {
    case TSaveStatus::Saved:
      return FileName + "に保存しました。";
    case TSaveStatus::NotFlushed:
      return FileName + "に保存しましたが、まだディスクに書き込まれていないかもしれません。";
    case TSaveStatus::Failed:
    case TSaveStatus::NotAFile:
    case TSaveStatus::LinkRefused:
      break;
  }
  return "Error:" + FileName + "を作成できませんでした。";
}

std::string SaveFailureReason(const TSaveResult& Result) {
  switch (Result.Status) {
    case TSaveStatus::NotAFile:
      return "通常のファイルではありません";
    case TSaveStatus::LinkRefused:
      return "誰でも書けるフォルダにある他のユーザーのシンボリックリンクはたどりません";
    case TSaveStatus::Saved:
    case TSaveStatus::NotFlushed:
    case TSaveStatus::Failed:
      break;
  }
  // The text is copied into a string at once, since a later strerror call may overwrite its
  // buffer.
  return Result.Errno != 0 ? std::strerror(Result.Errno) : std::string();
}

std::string NotPutBackText(const std::string& FileName, const std::string& Kept) {
  std::string text = FileName + " は新しいファイルになりました。";
  if (!Kept.empty()) text += "元のファイルを戻せなかったので、" + Kept + " に残してあります。";
  return text;
}

// Worked through: 0x00112233 gives 0x330000, 0x2200 and 0x11, together 0x00332211.
uint32_t QuadToColor(uint32_t Quad) { return ((Quad & 0xFF) << 16) | (Quad & 0xFF00) | ((Quad >> 16) & 0xFF); }

// Swapping bytes 0 and 2 is its own inverse, so one function serves both directions.
uint32_t ColorToQuad(uint32_t Color) { return QuadToColor(Color); }

T256BmpObject::T256BmpObject(const std::string& FileName) {
  // This constructor leaves Pixels uninitialised, so a failed load must fill them here or they
  // would hold indeterminate values.
  if (!LoadFromFile(FileName)) Pixels.fill(0);
}

T256BmpObject::T256BmpObject(const std::string& FileName, const TPictureSettings& Settings) {
  if (Load(FileName, Settings) != TLoadResult::Loaded) Pixels.fill(0);
}

bool T256BmpObject::LoadFromFile(const std::string& FileName) { return Load(FileName) == TLoadResult::Loaded; }

TLoadResult T256BmpObject::Load(const std::string& FileName) {
  Loaded = false;
  TLoadResult result = TLoadResult::CannotRead;
  TFileBytes bytes;
  if (!IsPictureName(FileName)) {
    result = TLoadResult::BadExtension;
  } else {
    // A folder, a device or a FIFO is refused without being read, and so is a file
    // whose read fails: only the end of the file may cut it short.
    return WithinMemory(*this, [&] {
      return ReadFileBytes(FileName, kMaxPictureFileBytes, bytes).Status == TReadStatus::Read
                 ? LoadFromBytes(bytes, FileName)
                 : Refuse(*this, TLoadResult::CannotRead);
    });
  }
  // Only a refused extension gets here; the other branch has already returned.
  Message = LoadResultText(result);
  return result;
}

TLoadResult T256BmpObject::Load(const std::string& FileName, const TPictureSettings& Settings) {
  // A limit outside 1 to 256, such as 0 or 300, means no reduction and takes the plain load.
  if (!IsColorLimit(Settings.ColorLimit)) {
    const TLoadResult result = Load(FileName);
    // This has to follow the load, which resets the settings to kLoadedSettings. The this-> is
    // needed because the parameter hides the method.
    if (result == TLoadResult::Loaded) this->Settings() = Settings;
    return result;
  }
  Loaded = false;
  TLoadResult result = TLoadResult::CannotRead;
  TFileBytes bytes;
  if (!IsPictureName(FileName))
    result = TLoadResult::BadExtension;
  else
    return WithinMemory(*this, [&] {
      return ReadFileBytes(FileName, kMaxPictureFileBytes, bytes).Status == TReadStatus::Read
                 ? LoadReduced(*this, bytes, FileName, Settings)
                 : Refuse(*this, TLoadResult::CannotRead);
    });
  Message = LoadResultText(result);
  return result;
}

TLoadResult T256BmpObject::LoadFromBytes(std::span<const uint8_t> Bytes, const std::string& FileName) {
  Loaded = false;
  const TPictureFormat format = FormatOf(Bytes);
  const TIndexedRead read = ReadPicture(Bytes, format, *this);
  // A refusal returns before the name, colour count and settings are replaced.
  if (read.Result != TLoadResult::Loaded) {
    Message = LoadResultText(read.Result);
    return read.Result;
  }
  const uint8_t* src = read.Indices.data();
  const size_t supplied = read.Indices.size();

  // Compaction: the indices in use become 0, 1, ... in ascending order, each taking
  // its colour along. A new index never exceeds its old one, so no colour is
  // overwritten before it has moved. Pixels the file does not supply are index 0.
  std::array<bool, kPaletteEntries> used{};
  // Below 8 bits the indices are still packed several to a byte, so marking and unpacking go
  // through their own helpers.
  if (read.PackedBits < 8) {
    MarkPackedIndices(read.Indices, read.PackedBits, used);
  } else {
    MarkIndices(src, supplied, used);
    // The missing pixels will be index 0, so it must count as used even if no supplied pixel has
    // it; otherwise its colour could be replaced by another's.
    if (supplied < static_cast<size_t>(kPixelCount)) used[0] = true;
  }
  std::array<uint8_t, kPaletteEntries> renumber;
  int count = 0;
  bool unchanged = true;  // every index keeps its number: the indices in use are 0, 1, ...
  for (int old = 0; old < kPaletteEntries; ++old) {
    // With 0, 3 and 7 in use, 3 becomes 1 and 7 becomes 2. Unused indices get a number too, but no
    // pixel looks it up. count never exceeds old here, so it fits a byte.
    renumber[old] = static_cast<uint8_t>(count);
    if (used[old]) {
      unchanged = unchanged && count == old;
      // Entries from the final count upward are not cleared; they keep the colours they had.
      Colors[count] = Colors[old];
      ++count;
    }
  }
  if (read.PackedBits < 8) {
    UnpackThrough(read.Indices, read.PackedBits, renumber, Pixels.data());
  } else {
    // src may be Pixels itself, when the reader has put the indices there. Unchanged indices then
    // need no copy, and memcpy must not be given overlapping ranges.
    if (!unchanged)
      Renumber(src, supplied, renumber, Pixels.data());
    else if (supplied > 0 && src != Pixels.data())
      std::memcpy(Pixels.data(), src, supplied);
    // supplied must be at most kPixelCount, or the unsigned subtraction would wrap to a huge
    // length.
    std::memset(Pixels.data() + supplied, renumber[0], kPixelCount - supplied);
  }

  ClearIndex = kNoTransparent;
  // Old indices are walked upward and the first match ends the loop, but the new number is stored.
  // With 0, 3 and 7 in use and only 7 clear, ClearIndex is 2.
  for (int old = 0; old < kPaletteEntries && !HasTransparent(ClearIndex); ++old)
    if (used[old] && read.Clear[static_cast<size_t>(old)]) ClearIndex = renumber[old];

  this->FileName = FileName;
  Format = format;
  EndedEarly = read.EndedEarly;
  NumColors = count;
  Settings() = kLoadedSettings;
  // Set last, so that Loaded is true only for a complete record.
  Loaded = true;
  return TLoadResult::Loaded;
}

std::array<uint8_t, kPixelDataOffset> T256BmpObject::PrepareFileHead() {
  for (int n = 0; n < kPaletteEntries; ++n) FilePalette[n] = ColorToQuad(Colors[n]);
  // FileHeader is not reset as InfoHeader is, so its two reserved fields are saved as the record
  // holds them.
  FileHeader.bfType = kBmpSignature;
  FileHeader.bfSize = kBmpFileSize;
  FileHeader.bfOffBits = kPixelDataOffset;
  // The reset leaves biCompression 0, meaning uncompressed, whatever the record held before.
  InfoHeader = TBitmapInfoHeader{};
  InfoHeader.biSize = kInfoHeaderSize;
  InfoHeader.biWidth = kBmpWidth;
  // A positive height declares the rows bottom-up, the order Pixels holds them in.
  InfoHeader.biHeight = kBmpHeight;
  InfoHeader.biPlanes = 1;
  InfoHeader.biBitCount = 8;
  InfoHeader.biSizeImage = kPixelCount;
  InfoHeader.biClrUsed = kPaletteEntries;
  // Animated entries are counted out: 16 of them leave 240.
  InfoHeader.biClrImportant = static_cast<uint32_t>(WrapSub(kPaletteEntries, NumAnimColors));

  std::array<uint8_t, kPixelDataOffset> head{};
  std::span<uint8_t> headSpan(head);
  PutFileHeader(headSpan.subspan(0, kFileHeaderSize), FileHeader);
  PutInfoHeader(headSpan.subspan(kFileHeaderSize, kInfoHeaderSize), InfoHeader);
  // Entry n starts at 54 + 4n, so entry 255 takes bytes 1074 to 1077 and ends the head exactly.
  for (int n = 0; n < kPaletteEntries; ++n) PutLe32(headSpan, kHeadersSize + 4 * static_cast<size_t>(n), FilePalette[n]);
  return head;
}

bool T256BmpObject::SaveToFile(const std::string& FileName) { return Save(FileName).Saved(); }

TSaveResult T256BmpObject::Save(const std::string& FileName) {
  TSafeSave save(FileName);
  // A failed write skips Commit, and Result then tells what went wrong.
  if (WriteTo(save)) save.Commit();
  Message = SaveResultText(save.Result(), FileName);
  return save.Result();
}

bool T256BmpObject::WriteTo(TSafeSave& Target) {
  const std::array<uint8_t, kPixelDataOffset> head = PrepareFileHead();
  // The spans only refer to head and Pixels, so head must stay alive until Write returns.
  const std::span<const uint8_t> parts[] = {head, Pixels};
  return Target.Write(parts);
}

// The sum wraps on overflow and may pass 256; a caller that needs the limit checks LayerFits
// first.
void T256BmpObject::AddColors(int32_t Count) { NumColors = WrapAdd(NumColors, Count); }
