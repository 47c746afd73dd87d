#pragma once
// One 320 x 400 picture with a palette of 256 entries: a picture item's picture, or
// the composite that a save or preview builds.
#include <array>
#include <cstdint>
#include <string>

constexpr int kBmpWidth = 320;
constexpr int kBmpHeight = 400;
constexpr int kPixelCount = kBmpWidth * kBmpHeight;  // 128000, one byte per pixel
constexpr int kPaletteEntries = 256;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * kPaletteEntries;  // 1078
constexpr uint32_t kBmpFileSize = kPixelDataOffset + kPixelCount;                               // 129078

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

// Fields are public: items, dialogs and the composition read and write them.
// The record is about 130 KB; keep it on the heap.
class T256BmpObject {
 public:
  // Makes an all-zero record and loads FileName into it. With an empty name it is
  // an empty composite (Loaded false, Message the extension error).
  explicit T256BmpObject(const std::string& FileName);

  // Reads, checks and compacts a BMP file. Called once, by the constructor.
  bool LoadFromFile(const std::string& FileName);
  // Writes the record as a 129078-byte BMP file.
  bool SaveToFile(const std::string& FileName);
  // Adds Count entries to NumColors, with no test.
  void AddColors(int32_t Count);
  // Merges Layer into this composite at Layer.ColorOffset.
  bool Synthesis(const T256BmpObject& Layer);

  std::string FileName;                              // UTF-8 path; empty in a composite
  TBitmapFileHeader FileHeader;
  TBitmapInfoHeader InfoHeader;
  std::array<uint32_t, kPaletteEntries> FilePalette{};  // entries in file order, as LE words
  std::array<uint32_t, kPaletteEntries> Colors{};       // colour values: red in the low byte
  std::array<uint8_t, kPixelCount> Pixels{};            // rows bottom-up: Pixels[j * 320 + x]
  int32_t NumColors = 0;
  int32_t NumAnimColors = 0;
  int32_t Transparent = 0;   // 256 or more: none
  int32_t ShowMask = 0;      // bits 1, 2, 4, 8 of every 2 x 2 cell
  bool Loaded = false;
  bool Anim = false;
  int32_t ColorOffset = 0;
  std::string Message;       // UTF-8 status or error text
};

// The status text of a successful save to FileName.
std::string SavedText(const std::string& FileName);

// Palette entry in file order (blue, green, red, reserved) <-> colour value
// (red, green, blue, 0): bytes 0 and 2 swap, byte 3 is cleared.
uint32_t QuadToColor(uint32_t Quad);
uint32_t ColorToQuad(uint32_t Color);
