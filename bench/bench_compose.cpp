// Compose + SaveAs of a list of 16 pictures against its floor: 16 table-lookup
// passes over the 128000 pixel indices (what merging a layer must at least do) and
// the write of one result file. The ratio is reported as the counter x_floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "itemlist/MemoryControls.h"
#include "itemlist/uListObj.h"
#include "tests/common/TestBmp.h"

namespace {

constexpr int kPictures = 16;
constexpr int kColorsEach = 16;  // 16 x 16 fills the palette exactly

// Nanoseconds per iteration of the floor in this run; 0 until it has run.
double FloorNanos = 0;

// A temporary folder with the pictures and the list built from them, made once.
class TBenchList {
 public:
  TBenchList() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirelu-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) std::abort();
    Folder = buffer.data();
    List = std::make_unique<TItemListObject>(Box, Total, AnimColors, Image);
    for (int n = 0; n < kPictures; ++n) {
      testbmp::Fields fields = testbmp::Cycling({0});
      for (size_t p = 0; p < fields.pixels.size(); ++p)
        fields.pixels[p] = static_cast<uint8_t>((p / 7 + static_cast<size_t>(n)) % kColorsEach);
      std::string path = (Folder / ("p" + std::to_string(n) + ".bmp")).string();
      if (!testbmp::WriteFile(path, testbmp::Build(fields))) std::abort();
      List->AddBmp(path);
    }
    if (Box.Count() != kPictures + 1) std::abort();
  }
  ~TBenchList() {
    List.reset();
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  std::filesystem::path Folder;
  TMemoryListBox Box;
  TMemoryEdit Total{"0"};
  TMemoryEdit AnimColors{"0"};
  TMemoryImage Image;
  std::unique_ptr<TItemListObject> List;
};

TBenchList& BenchList() {
  static TBenchList list;
  return list;
}

double NanosPerIteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
  auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
  return state.iterations() ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
}

void BM_Floor16LookupsAndOneWrite(benchmark::State& state) {
  std::vector<uint8_t> src(kPixelCount), dst(kPixelCount);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 31);
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i);
  std::vector<uint8_t> file(kBmpFileSize, 0x5A);
  const std::string path = (BenchList().Folder / "floor.bmp").string();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int pass = 0; pass < kPictures; ++pass) {
      for (size_t i = 0; i < src.size(); ++i) dst[i] = table[src[i]];
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
      state.SkipWithError("cannot write the floor's file");
      return;
    }
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  FloorNanos = NanosPerIteration(start, state);
}
BENCHMARK(BM_Floor16LookupsAndOneWrite)->Unit(benchmark::kMicrosecond);

void BM_ComposeSaveAs16Pictures(benchmark::State& state) {
  TBenchList& bench = BenchList();
  const std::string path = (bench.Folder / "result.bmp").string();
  const std::string saved = path + "に保存しました。";
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (bench.List->SaveAs(path) != saved) {
      state.SkipWithError("the save failed");
      return;
    }
  }
  double nanos = NanosPerIteration(start, state);
  if (FloorNanos > 0) state.counters["x_floor"] = nanos / FloorNanos;
}
BENCHMARK(BM_ComposeSaveAs16Pictures)->Unit(benchmark::kMicrosecond);

}  // namespace
