// Compose + SaveAs of a list of 16 pictures beside its floor: 16 table-lookup passes
// over the 128000 pixel indices (what merging a layer must at least do) and the
// write of one new 129078-byte file, flushed and renamed over the target, and the
// folder flushed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/MemoryList.h"
#include "bench/Floors.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace {

constexpr int kPictures = 16;
constexpr int kColorsEach = 16;  // 16 x 16 fills the palette exactly

// A temporary folder with the pictures and the list built from them, made once.
struct TBenchList {
  TBenchList() {
    for (int n = 0; n < kPictures; ++n) {
      testbmp::Fields fields = testbmp::Cycling({0});
      for (size_t p = 0; p < fields.pixels.size(); ++p)
        fields.pixels[p] = static_cast<uint8_t>((p / 7 + static_cast<size_t>(n)) % kColorsEach);
      std::string path = Folder / ("p" + std::to_string(n) + ".bmp");
      if (!testbmp::WriteFile(path, testbmp::Build(fields))) std::abort();
      if (!Memory.List->AddPicture(path).Added()) std::abort();
    }
  }
  TempDir Folder;
  TMemoryList Memory;
};

TBenchList& BenchList() {
  static TBenchList list;
  return list;
}

void BM_ComposeSaveAs16Pictures(benchmark::State& state) {
  TBenchList& bench = BenchList();
  const std::string path = bench.Folder / "result.bmp";
  for (auto _ : state) {
    if (!bench.Memory.List->SaveComposite(path).Written()) {
      state.SkipWithError("the save failed");
      return;
    }
  }
}
BENCHMARK(BM_ComposeSaveAs16Pictures)->Unit(benchmark::kMicrosecond);

void BM_ComposeSaveAs16PicturesFloor(benchmark::State& state) {
  std::vector<uint8_t> src(kPixelCount), dst(kPixelCount);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 31);
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i);
  const std::vector<uint8_t> file(kBmpFileSize, 0x5A);
  const std::string target = BenchList().Folder / "floor.bmp";
  const std::string temp = BenchList().Folder / "floor.tmp";
  for (auto _ : state) {
    for (int pass = 0; pass < kPictures; ++pass) {
      LookupPass(src.data(), dst.data(), table);
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    if (!DurableReplace(temp, target, file)) {
      state.SkipWithError("the floor's save failed");
      return;
    }
  }
}
BENCHMARK(BM_ComposeSaveAs16PicturesFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
