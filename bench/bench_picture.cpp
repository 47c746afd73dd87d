// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's hot paths, each beside its floor in the same run:
//   Load:      LoadFromFile of a picture using 250 indices (into one record, so that
//              both sides leave out the cost of fresh memory);
//   LoadFloor: read the file once, one pass marking the indices in use (a word at a
//              time, passing over a word like the one before), one table-lookup pass
//              renumbering them, or a copy where no index changes its number (a
//              compaction cannot do less);
//   Load4Bit:  LoadFromFile of a 4-bit BMP using 16 indices;
//   Load4BitFloor: read the file once, a plain unpack of two indices a byte, the
//              compaction's two passes;
//   LoadPng:   LoadFromFile of an 8-bit indexed PNG of the same kind of picture;
//   LoadPngFloor: read the file once, libpng's own decode of it into one buffer, the
//              compaction's two passes;
//   Synthesis: merge a 256-colour layer with a transparent index, mask 15;
//   SynthesisFloor: one table-lookup pass dst[i] = table[src[i]] that leaves dst[i]
//              where src[i] is the transparent index;
//   Save:      SaveToFile over an existing file;
//   SaveFloor: write 129078 bytes to a new file beside the target, flush it, rename it
//              over the target and flush the folder;
//   Reduce:    reduce a full-colour 320 x 400 picture to 16 and to 256 colours,
//              without dithering, all four pixels painted;
//   ReduceFloor: libimagequant's own quantize of the same pixels to as many colours
//              and its plain remap of them (dithering level 0, the remap's least
//              work, set here: its documentation gives 1.0 as the default, though
//              Debian's 2.17 leaves the level at 0).
//              Both sides run on one thread: Debian's libimagequant runs parts of
//              its work on OpenMP threads and the reduction's own refinement is
//              plain code, so wall time would set threads against work, and
//              libgomp's threads, waiting busily after each parallel part, were
//              about 40 % of the profile on both sides. The Windows build has no
//              OpenMP at all. On one thread, wall time is each side's work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <libimagequant.h>
#include <png.h>
#ifdef _OPENMP
#include <omp.h>
#endif

#include <csetjmp>
#include <cstring>

#include "picture/IndexedPng.h"

#include "picture/FullColour.h"
#include "picture/Reduce.h"
#include "picture/u256bmp.h"
#include "bench/Floors.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace {

const TempDir& Dir() {
  static const TempDir dir;
  return dir;
}

// Random pixels over 250 of the 256 palette indices, so that the compaction has to
// renumber every pixel.
std::vector<uint8_t> RandomPixels(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> pixels(kPixelCount);
  for (auto& p : pixels) p = static_cast<uint8_t>(6 + rng() % 250);
  return pixels;
}

const std::string& PictureFile() {
  static const std::string path = [] {
    testbmp::Fields fields = testbmp::Cycling({0});
    fields.pixels = RandomPixels(1);
    std::string name = Dir() / "picture.bmp";
    if (!testbmp::WriteFile(name, testbmp::Build(fields))) throw std::runtime_error("cannot write " + name);
    return name;
  }();
  return path;
}

std::array<uint8_t, 256> ShuffledTable() {
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i * 167 + 13);
  return table;
}

void BM_Load(benchmark::State& state) {
  const std::string& path = PictureFile();
  auto bmp = std::make_unique<T256BmpObject>();
  for (auto _ : state) {
    if (!bmp->LoadFromFile(path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(bmp->Pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Load);

void BM_LoadFloor(benchmark::State& state) {
  const std::string& path = PictureFile();
  std::vector<uint8_t> file(kBmpFileSize);
  auto pixels = std::make_unique<std::array<uint8_t, kPixelCount>>();
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || read(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) state.SkipWithError("read failed");
    close(fd);
    CompactFloor(file.data() + kPixelDataOffset, pixels->data());
    benchmark::DoNotOptimize(pixels->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadFloor);

// A picture of 16 colours in bands and specks, as a sprite or a logo is: the
// indices at column x of file row j.
uint8_t SpriteIndex(size_t x, size_t j) { return static_cast<uint8_t>(((x / 9) ^ (j / 5) ^ (x * j % 7 == 0)) & 15); }

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes = testbmp::ReadFile(path);
  if (bytes.empty()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

const std::string& FourBitFile() {
  static const std::string path = [] {
    testbmp::Fields fields = testbmp::Cycling({0});
    fields.biBitCount = 4;
    fields.biClrUsed = 16;
    fields.palette.resize(16);
    fields.pixels.clear();
    for (size_t j = 0; j < kBmpHeight; ++j)
      for (size_t x = 0; x < kBmpWidth; x += 2)
        fields.pixels.push_back(static_cast<uint8_t>(SpriteIndex(x, j) << 4 | SpriteIndex(x + 1, j)));
    std::string name = Dir() / "sprite.bmp";
    if (!testbmp::WriteFile(name, testbmp::Build(fields))) throw std::runtime_error("cannot write " + name);
    return name;
  }();
  return path;
}

const std::string& PngFile() {
  static const std::string path = [] {
    std::vector<uint8_t> rows(kPixelCount);
    std::vector<const uint8_t*> pointers;
    for (size_t y = 0; y < kBmpHeight; ++y) {
      for (size_t x = 0; x < kBmpWidth; ++x) rows[y * kBmpWidth + x] = SpriteIndex(x, y);
      pointers.push_back(rows.data() + y * kBmpWidth);
    }
    TPalette colors{};
    for (int n = 0; n < 16; ++n) colors[static_cast<size_t>(n)] = static_cast<uint32_t>(n * 0x0F0D0B);
    const std::vector<uint8_t> png = EncodeIndexedPng(kBmpWidth, pointers, colors);
    std::string name = Dir() / "sprite.png";
    if (png.empty() || !testbmp::WriteFile(name, png)) throw std::runtime_error("cannot write " + name);
    return name;
  }();
  return path;
}

// Reads the whole file into Bytes, as the loader does.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read_ = read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  return read_;
}

void LoadEach(benchmark::State& state, const std::string& path) {
  auto bmp = std::make_unique<T256BmpObject>();
  for (auto _ : state) {
    if (!bmp->LoadFromFile(path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(bmp->Pixels.data());
    benchmark::ClobberMemory();
  }
}

void BM_Load4Bit(benchmark::State& state) { LoadEach(state, FourBitFile()); }
BENCHMARK(BM_Load4Bit);

void BM_Load4BitFloor(benchmark::State& state) {
  const std::string& path = FourBitFile();
  std::vector<uint8_t> file(FileBytes(path).size());
  const size_t pixelsAt = file.size() - kPixelCount / 2;
  auto unpacked = std::make_unique<std::array<uint8_t, kPixelCount>>();
  auto pixels = std::make_unique<std::array<uint8_t, kPixelCount>>();
  for (auto _ : state) {
    if (!ReadWhole(path, file)) state.SkipWithError("read failed");
    const uint8_t* src = file.data() + pixelsAt;
    uint8_t* out = unpacked->data();
    for (int i = 0; i < kPixelCount / 2; ++i) {
      out[2 * i] = src[i] >> 4;
      out[2 * i + 1] = src[i] & 15;
    }
    CompactFloor(unpacked->data(), pixels->data());
    benchmark::DoNotOptimize(pixels->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Load4BitFloor);

void BM_LoadPng(benchmark::State& state) { LoadEach(state, PngFile()); }
BENCHMARK(BM_LoadPng);

// libpng's own decode of an 8-bit indexed file held in memory, every row into Rows.
bool DecodePng(const std::vector<uint8_t>& file, uint8_t* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  struct TSource {
    const std::vector<uint8_t>* File;
    size_t At;
  } source{&file, 0};
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
    auto* s = static_cast<TSource*>(png_get_io_ptr(p));
    if (s->File->size() - s->At < length) png_error(p, "short");
    std::memcpy(data, s->File->data() + s->At, length);
    s->At += length;
  });
  png_read_info(png, info);
  for (int y = 0; y < kBmpHeight; ++y) png_read_row(png, rows + static_cast<size_t>(kBmpHeight - 1 - y) * kBmpWidth, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void BM_LoadPngFloor(benchmark::State& state) {
  const std::string& path = PngFile();
  std::vector<uint8_t> file(FileBytes(path).size());
  auto decoded = std::make_unique<std::array<uint8_t, kPixelCount>>();
  auto pixels = std::make_unique<std::array<uint8_t, kPixelCount>>();
  for (auto _ : state) {
    if (!ReadWhole(path, file) || !DecodePng(file, decoded->data())) state.SkipWithError("decode failed");
    CompactFloor(decoded->data(), pixels->data());
    benchmark::DoNotOptimize(pixels->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadPngFloor);

constexpr uint8_t kBenchTransparent = 100;

void BM_Synthesis(benchmark::State& state) {
  auto composite = std::make_unique<T256BmpObject>("");
  auto layer = std::make_unique<T256BmpObject>("");
  const std::vector<uint8_t> pixels = RandomPixels(2);
  std::copy(pixels.begin(), pixels.end(), layer->Pixels.begin());
  for (int n = 0; n < kPaletteEntries; ++n) layer->Colors[n] = static_cast<uint32_t>(n * 0x010101);
  layer->NumColors = 256;
  layer->Transparent = kBenchTransparent;
  layer->ShowMask = kMaskAll;
  layer->ColorOffset = 1;
  for (auto _ : state) {
    composite->NumColors = 0;
    if (!composite->Synthesis(*layer)) state.SkipWithError("synthesis refused");
    benchmark::DoNotOptimize(composite->Pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Synthesis);

void BM_SynthesisFloor(benchmark::State& state) {
  const std::vector<uint8_t> src = RandomPixels(2);
  std::vector<uint8_t> dst(kPixelCount);
  const auto table = ShuffledTable();
  for (auto _ : state) {
    LookupPassKeeping(src.data(), dst.data(), table, kBenchTransparent);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SynthesisFloor);

void BM_Save(benchmark::State& state) {
  auto composite = std::make_unique<T256BmpObject>("");
  const std::vector<uint8_t> pixels = RandomPixels(3);
  std::copy(pixels.begin(), pixels.end(), composite->Pixels.begin());
  const std::string target = Dir() / "save.bmp";
  for (auto _ : state)
    if (!composite->SaveToFile(target)) state.SkipWithError("save failed");
}
BENCHMARK(BM_Save);

void BM_SaveFloor(benchmark::State& state) {
  const std::vector<uint8_t> bytes(kBmpFileSize, 0x5A);
  const std::string target = Dir() / "floor.bmp";
  const std::string temp = Dir() / "floor.tmp";
  for (auto _ : state)
    if (!DurableReplace(temp, target, bytes)) state.SkipWithError("the floor's save failed");
}
BENCHMARK(BM_SaveFloor);

const TRgbaPicture& FullColourPicture() {
  static const TRgbaPicture picture = [] {
    TRgbaPicture decoded;
    const std::string path = std::string(MIRELU_FIXTURES) + "/any-picture/fullcolour-24bit.bmp";
    if (DecodeFullColour(testbmp::ReadFile(path), decoded) != TLoadResult::Loaded)
      throw std::runtime_error("cannot decode " + path);
    return decoded;
  }();
  return picture;
}

// libimagequant's parallel parts on the calling thread alone (see the top).
void OneThread() {
#ifdef _OPENMP
  omp_set_num_threads(1);
#endif
}

void BM_Reduce(benchmark::State& state) {
  OneThread();
  const TRgbaPicture& source = FullColourPicture();
  auto picture = std::make_unique<T256BmpObject>();
  TPictureSettings settings = kLoadedSettings;
  settings.ColorLimit = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    int32_t transparent = kNoTransparent;
    if (!ReduceColours(source, settings, *picture, transparent)) state.SkipWithError("the reduction failed");
    benchmark::DoNotOptimize(picture->Pixels.data());
  }
}
BENCHMARK(BM_Reduce)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_ReduceFloor(benchmark::State& state) {
  OneThread();
  const TRgbaPicture& source = FullColourPicture();
  std::vector<uint8_t> indices(kPixelCount);
  for (auto _ : state) {
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, static_cast<int>(state.range(0)));
    liq_image* image = liq_image_create_rgba(attr, source.Rgba.data(), kBmpWidth, kBmpHeight, 0);
    liq_result* result = nullptr;
    if (liq_image_quantize(image, attr, &result) != LIQ_OK || liq_set_dithering_level(result, 0) != LIQ_OK ||
        liq_write_remapped_image(result, image, indices.data(), indices.size()) != LIQ_OK)
      state.SkipWithError("libimagequant failed");
    benchmark::DoNotOptimize(indices.data());
    if (result) liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
  }
}
BENCHMARK(BM_ReduceFloor)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
