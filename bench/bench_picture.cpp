// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's hot paths, each beside its floor in the same run:
//   Load:      LoadFromFile of a picture using 250 indices (into one record, so that
//              both sides leave out the cost of fresh memory);
//   LoadFloor: read the file once, one pass marking the indices in use, one
//              table-lookup pass renumbering them (a compaction cannot do less);
//   Synthesis: merge a 256-colour layer with a transparent index, mask 15;
//   SynthesisFloor: one table-lookup pass dst[i] = table[src[i]];
//   Save:      SaveToFile over an existing file;
//   SaveFloor: write 129078 bytes to a new file beside the target, flush it, rename it
//              over the target and flush the folder;
//   Reduce:    reduce a full-colour 320 x 400 picture to 16 and to 256 colours,
//              without dithering, all four pixels painted;
//   ReduceFloor: libimagequant's own quantize and remap of the same pixels to as
//              many colours.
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
    const uint8_t* src = file.data() + kPixelDataOffset;
    std::array<uint8_t, 256> used{};
#pragma GCC unroll 8
    for (int i = 0; i < kPixelCount; ++i) used[src[i]] = 1;
    std::array<uint8_t, 256> renumber{};
    uint8_t count = 0;
    for (int old = 0; old < 256; ++old) {
      renumber[old] = count;
      count = static_cast<uint8_t>(count + used[old]);
    }
    LookupPass(src, pixels->data(), renumber);
    benchmark::DoNotOptimize(pixels->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadFloor);

void BM_Synthesis(benchmark::State& state) {
  auto composite = std::make_unique<T256BmpObject>("");
  auto layer = std::make_unique<T256BmpObject>("");
  const std::vector<uint8_t> pixels = RandomPixels(2);
  std::copy(pixels.begin(), pixels.end(), layer->Pixels.begin());
  for (int n = 0; n < kPaletteEntries; ++n) layer->Colors[n] = static_cast<uint32_t>(n * 0x010101);
  layer->NumColors = 256;
  layer->Transparent = 100;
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
    LookupPass(src.data(), dst.data(), table);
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

void BM_Reduce(benchmark::State& state) {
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
  const TRgbaPicture& source = FullColourPicture();
  std::vector<uint8_t> indices(kPixelCount);
  for (auto _ : state) {
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, static_cast<int>(state.range(0)));
    liq_image* image = liq_image_create_rgba(attr, source.Rgba.data(), kBmpWidth, kBmpHeight, 0);
    liq_result* result = nullptr;
    if (liq_image_quantize(image, attr, &result) != LIQ_OK ||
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
