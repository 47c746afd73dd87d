// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the composite of a list of 16 pictures, by the window (Compose + SaveAs)
// and by the composer (-o: the one composition that also gives its warnings, the
// preview and the exports), each beside the same floor: 16 table-lookup passes over
// the 128000 pixel indices (what merging a layer must at least do) and the write of
// one new 129078-byte file, flushed and renamed over the target, and the folder
// flushed. The composer's pair counts CPU time, which the disk does not blur.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchList.h"
#include "bench/Floors.h"
#include "itemlist/ListOutputs.h"

namespace {

void ComposeSaveFloor(benchmark::State& state) {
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

void BM_ComposeSaveAs16PicturesFloor(benchmark::State& state) { ComposeSaveFloor(state); }
BENCHMARK(BM_ComposeSaveAs16PicturesFloor)->Unit(benchmark::kMicrosecond);

// The CPU time of this process in seconds.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs Step once per iteration and counts the CPU time it takes: the wait for the
// disk, the same for the case and its floor, is left out, so that the composing
// shows. False after Step fails.
template <typename TStep>
void TimeCpu(benchmark::State& state, TStep Step) {
  for (auto _ : state) {
    const double start = CpuSeconds();
    if (!Step()) {
      state.SkipWithError("the save failed");
      return;
    }
    state.SetIterationTime(CpuSeconds() - start);
  }
}

// What mirelu-compose -o does once its list is built: compose once, check, write
// and put the file in place.
void BM_ComposerSave16Pictures(benchmark::State& state) {
  TBenchList& bench = BenchList();
  TOutputNames names;
  names.Result = bench.Folder / "composer.bmp";
  TimeCpu(state, [&] {
    TListOutputs outputs(*bench.Memory.List, names, "0");
    TSafeSaveSet saves;
    return outputs.Write(saves).Written() && saves.Commit();
  });
}
BENCHMARK(BM_ComposerSave16Pictures)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ComposerSave16PicturesFloor(benchmark::State& state) {
  TComposeFloor passes;
  const std::vector<uint8_t> file(kBmpFileSize, 0x5A);
  const std::string target = BenchList().Folder / "composer-floor.bmp";
  const std::string temp = BenchList().Folder / "composer-floor.tmp";
  TimeCpu(state, [&] {
    passes.Run(kBenchPictures);
    return DurableReplace(temp, target, file);
  });
}
BENCHMARK(BM_ComposerSave16PicturesFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
