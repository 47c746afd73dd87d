#include "picture/u256bmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "picture/LeBytes.h"
#include "platform/fileext.h"
#include "platform/strtoint.h"

namespace {

const char* const kMsgBadExt = "Error!!拡張子がBMPではありません";
const char* const kMsgCannotRead = "Error!!ファイルを読み込む事ができませんでした";
const char* const kMsgNot256 = "Error!!画像が256色ではありません";
const char* const kMsgBadWidth = "Error!!画像の幅が320ドットではありません";
const char* const kMsgBadHeight = "Error!!画像の高さが400ドットではありません";

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM"
constexpr uint32_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;  // 54: the palette starts here
// A file may declare more palette entries than the record holds; only the first 256
// are kept, the rest are skipped.
constexpr uint32_t kMaxReadEntries = kPaletteEntries;
// How often a save looks for an unused temporary name before it gives up.
constexpr int kTempNameAttempts = 100;

// Reads up to size bytes at offset; what the file does not supply is zero.
void ReadAt(int fd, uint8_t* buf, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, buf + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  std::memset(buf + done, 0, size - done);
}

// Writes every byte of the buffers, in order; false on any failed write.
bool WriteAll(int fd, std::span<iovec> parts) {
  while (!parts.empty()) {
    ssize_t n = writev(fd, parts.data(), static_cast<int>(parts.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    auto done = static_cast<size_t>(n);
    while (!parts.empty() && done >= parts.front().iov_len) {
      done -= parts.front().iov_len;
      parts = parts.subspan(1);
    }
    if (!parts.empty()) {
      parts.front().iov_base = static_cast<uint8_t*>(parts.front().iov_base) + done;
      parts.front().iov_len -= done;
    }
  }
  return true;
}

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

// The folder part of a path, with its trailing "/", or "" for a bare name.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a new, empty file next to target; -1 when the folder does not take one.
int CreateTempBeside(const std::string& target, std::string& tempName) {
  static std::atomic<unsigned> serial{0};
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    tempName = folder + ".mirelu-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    int fd = open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string SavedText(const std::string& FileName) { return FileName + "に保存しました。"; }

uint32_t QuadToColor(uint32_t Quad) { return ((Quad & 0xFF) << 16) | (Quad & 0xFF00) | ((Quad >> 16) & 0xFF); }

uint32_t ColorToQuad(uint32_t Color) { return QuadToColor(Color); }

T256BmpObject::T256BmpObject(const std::string& FileName) { LoadFromFile(FileName); }

bool T256BmpObject::LoadFromFile(const std::string& FileName) {
  Loaded = false;
  if (!SameTextAscii(ExtractFileExt(FileName), ".bmp")) {
    Message = kMsgBadExt;
    return false;
  }
  // Non-blocking, so that a FIFO named x.bmp does not wait for a writer; only a
  // regular file is read (a folder or a device is refused).
  int fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    Message = kMsgCannotRead;
    return false;
  }

  uint8_t headers[kHeadersSize];
  ReadAt(fd, headers, sizeof headers, 0);
  FileHeader = ParseFileHeader(std::span<const uint8_t>(headers, kFileHeaderSize));
  InfoHeader = ParseInfoHeader(std::span<const uint8_t>(headers + kFileHeaderSize, kInfoHeaderSize));
  const char* refusal = nullptr;
  if (InfoHeader.biBitCount != 8)
    refusal = kMsgNot256;
  else if (InfoHeader.biWidth != kBmpWidth)
    refusal = kMsgBadWidth;
  else if (InfoHeader.biHeight != kBmpHeight)
    refusal = kMsgBadHeight;
  if (refusal) {
    close(fd);
    Message = refusal;
    return false;
  }
  InfoHeader.biSizeImage = kPixelCount;

  // The palette follows the headers; 0 entries stands for 256. The pixels follow the
  // palette as declared, even when it is longer than the 256 entries that are kept.
  const uint64_t declared = InfoHeader.biClrUsed == 0 ? kPaletteEntries : InfoHeader.biClrUsed;
  const uint64_t kept = declared < kMaxReadEntries ? declared : kMaxReadEntries;
  uint8_t palette[4 * kPaletteEntries];
  ReadAt(fd, palette, 4 * kept, kHeadersSize);
  std::memset(palette + 4 * kept, 0, sizeof palette - 4 * kept);
  ReadAt(fd, Pixels.data(), kPixelCount, kHeadersSize + 4 * declared);
  close(fd);

  for (int n = 0; n < kPaletteEntries; ++n) Colors[n] = QuadToColor(GetLe32(palette, 4 * static_cast<size_t>(n)));

  // Compaction: the indices in use become 0, 1, ... in ascending order, each taking
  // its colour along. A new index never exceeds its old one, so no colour is
  // overwritten before it has moved.
  bool used[kPaletteEntries] = {};
  for (uint8_t p : Pixels) used[p] = true;
  uint8_t renumber[kPaletteEntries];
  int count = 0;
  for (int old = 0; old < kPaletteEntries; ++old) {
    renumber[old] = static_cast<uint8_t>(count);
    if (used[old]) {
      Colors[count] = Colors[old];
      ++count;
    }
  }
  if (count < kPaletteEntries)
    for (uint8_t& p : Pixels) p = renumber[p];

  this->FileName = FileName;
  NumColors = count;
  Transparent = kPaletteEntries;
  ShowMask = 15;
  Loaded = true;
  Anim = false;
  return true;
}

bool T256BmpObject::SaveToFile(const std::string& FileName) {
  for (int n = 0; n < kPaletteEntries; ++n) FilePalette[n] = ColorToQuad(Colors[n]);
  FileHeader.bfType = kBmpSignature;
  FileHeader.bfSize = kBmpFileSize;
  FileHeader.bfOffBits = kPixelDataOffset;
  InfoHeader = TBitmapInfoHeader{};
  InfoHeader.biSize = kInfoHeaderSize;
  InfoHeader.biWidth = kBmpWidth;
  InfoHeader.biHeight = kBmpHeight;
  InfoHeader.biPlanes = 1;
  InfoHeader.biBitCount = 8;
  InfoHeader.biSizeImage = kPixelCount;
  InfoHeader.biClrUsed = kPaletteEntries;
  InfoHeader.biClrImportant = static_cast<uint32_t>(WrapSub(kPaletteEntries, NumAnimColors));

  uint8_t head[kPixelDataOffset];
  std::span<uint8_t> headSpan(head);
  PutFileHeader(headSpan.subspan(0, kFileHeaderSize), FileHeader);
  PutInfoHeader(headSpan.subspan(kFileHeaderSize, kInfoHeaderSize), InfoHeader);
  for (int n = 0; n < kPaletteEntries; ++n) PutLe32(headSpan, kHeadersSize + 4 * static_cast<size_t>(n), FilePalette[n]);

  // The picture is written to a new file beside the target and renamed over it only
  // once every byte has been written, so a failed save never destroys an existing file.
  // Something that exists under the name but is not a regular file (a folder, a
  // device) is not replaced.
  const std::string failure = "Error:" + FileName + "を作成できませんでした。";
  struct stat st {};
  if (stat(FileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Message = failure;
    return false;
  }
  std::string tempName;
  int fd = CreateTempBeside(FileName, tempName);
  if (fd < 0) {
    Message = failure;
    return false;
  }
  iovec parts[] = {{head, sizeof head}, {Pixels.data(), Pixels.size()}};
  bool ok = WriteAll(fd, parts);
  ok = (close(fd) == 0) && ok;
  ok = ok && std::rename(tempName.c_str(), FileName.c_str()) == 0;
  if (!ok) {
    unlink(tempName.c_str());
    Message = failure;
    return false;
  }
  Message = SavedText(FileName);
  return true;
}

void T256BmpObject::AddColors(int32_t Count) { NumColors = WrapAdd(NumColors, Count); }

bool T256BmpObject::Synthesis(const T256BmpObject& Layer) {
  Message = "Synthesisエラー：";
  const bool hasTransparent = Layer.Transparent < kPaletteEntries;
  const int32_t need = hasTransparent ? WrapSub(Layer.NumColors, 1) : Layer.NumColors;
  const int32_t limit = hasTransparent ? Layer.Transparent + 1 : kPaletteEntries;
  // Counted in 64 bits so that a huge count cannot wrap round and pass.
  if (static_cast<int64_t>(need) + NumColors > kPaletteEntries) {
    Message += "色数が足りません";
    return false;
  }

  // Every layer index's new index, formed modulo 256 from the low byte of the offset.
  const uint32_t offset = static_cast<uint32_t>(Layer.ColorOffset) & 0xFF;
  uint8_t newIndex[kPaletteEntries];
  for (int old = 0; old < kPaletteEntries; ++old)
    newIndex[old] = static_cast<uint8_t>(old < limit ? old + offset : old + offset - 1);

  // One pass, eight pixels at a time with no branch per pixel. A group of eight
  // that paints every byte (both columns of the row painted, no transparent index
  // in it) stores the new indices straight away; any other group gathers them into
  // a word and blends it into the composite's word under the mask of the painted
  // bytes. painted[v] records that index v was painted somewhere; pixels of
  // unpainted columns mark the dummy half [256, 512) instead.
  constexpr uint64_t kLowBytes = 0x0101010101010101ULL;
  constexpr uint64_t kHighBits = kLowBytes << 7;
  constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;  // columns x, x+2, ... (little-endian)
  const bool transparentInRange = Layer.Transparent >= 0 && Layer.Transparent < kPaletteEntries;
  const uint64_t transparentBytes = transparentInRange ? kLowBytes * static_cast<uint64_t>(Layer.Transparent) : 0;
  uint8_t painted[2 * kPaletteEntries] = {};
  const int mask = Layer.ShowMask;
  for (int j = 0; j < kBmpHeight; ++j) {
    // Bits 1 and 4 cover the even and odd columns of even file rows, bits 2 and 8 those of odd rows.
    const bool evenCols = (mask & ((j & 1) ? 2 : 1)) != 0;
    const bool oddCols = (mask & ((j & 1) ? 8 : 4)) != 0;
    if (!evenCols && !oddCols) continue;
    const uint64_t columns = (evenCols ? kEvenBytes : 0) | (oddCols ? ~kEvenBytes : 0);
    const size_t markEven = evenCols ? 0 : kPaletteEntries, markOdd = oddCols ? 0 : kPaletteEntries;
    const uint8_t* src = Layer.Pixels.data() + j * kBmpWidth;
    uint8_t* dst = Pixels.data() + j * kBmpWidth;
    for (int x = 0; x < kBmpWidth; x += 8) {
      uint64_t word;
      std::memcpy(&word, src + x, 8);
      uint64_t keep = columns;
      if (transparentInRange) {
        // High bit of each byte set where the byte differs from the transparent index.
        const uint64_t diff = word ^ transparentBytes;
        const uint64_t nonZero = (((diff & ~kHighBits) + ~kHighBits) | diff) & kHighBits;
        keep &= (nonZero >> 7) * 0xFF;
      }
      if (keep == ~uint64_t{0}) {
#pragma GCC unroll 8
        for (int b = 0; b < 8; ++b) {
          const uint8_t v = src[x + b];
          dst[x + b] = newIndex[v];
          painted[v] = 1;
        }
        continue;
      }
      uint64_t fresh = 0;
#pragma GCC unroll 4
      for (int b = 0; b < 8; b += 2) {
        const uint8_t even = src[x + b], odd = src[x + b + 1];
        fresh |= static_cast<uint64_t>(newIndex[even]) << (8 * b) | static_cast<uint64_t>(newIndex[odd]) << (8 * b + 8);
        painted[even + markEven] = 1;
        painted[odd + markOdd] = 1;
      }
      uint64_t out;
      std::memcpy(&out, dst + x, 8);
      out = (out & ~keep) | (fresh & keep);
      std::memcpy(dst + x, &out, 8);
    }
  }
  for (int old = 0; old < kPaletteEntries; ++old)
    if (painted[old] && old != Layer.Transparent) Colors[newIndex[old]] = Layer.Colors[old];

  NumColors = WrapAdd(NumColors, need);
  Message = "合成終了";
  return true;
}
