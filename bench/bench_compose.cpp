// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Compose + SaveAs of a list of 16 pictures beside its floor: 16 table-lookup passes
// over the 128000 pixel indices (what merging a layer must at least do) and the
// write of one new 129078-byte file, flushed and renamed over the target, and the
// folder flushed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchList.h"
#include "bench/Floors.h"

namespace {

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
  TComposeFloor passes;
  const std::vector<uint8_t> file(kBmpFileSize, 0x5A);
  const std::string target = BenchList().Folder / "floor.bmp";
  const std::string temp = BenchList().Folder / "floor.tmp";
  for (auto _ : state) {
    passes.Run(kBenchPictures);
    if (!DurableReplace(temp, target, file)) {
      state.SkipWithError("the floor's save failed");
      return;
    }
  }
}
BENCHMARK(BM_ComposeSaveAs16PicturesFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
