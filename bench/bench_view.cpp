// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The palette window's work in the core, each beside its floor in the same run:
//   RecomposeView16Pictures: composing the 16-picture list in memory with its layout
//                            and row texts, as the window does after every command;
//   its floor:               the composition's least work, 16 table-lookup passes;
//   Frame:                   one 160 x 200 frame taken out of the composite;
//   its floor:               every other byte of every other row, a plain loop;
//   CycleStep:               the palette with the whole block of 256 entries rotated;
//   its floor:               the 1 KB palette rotated by two copies.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchList.h"
#include "bench/Floors.h"
#include "itemlist/PaletteView.h"
#include "picture/Animation.h"

namespace {

void BM_RecomposeView16Pictures(benchmark::State& state) {
  TBenchList& bench = BenchList();
  for (auto _ : state) {
    TPaletteView view = ComposeView(*bench.Memory.List);
    benchmark::DoNotOptimize(view.Composite->Pixels.data());
  }
}
BENCHMARK(BM_RecomposeView16Pictures)->Unit(benchmark::kMicrosecond);

void BM_RecomposeView16PicturesFloor(benchmark::State& state) {
  TComposeFloor passes;
  for (auto _ : state) passes.Run(kBenchPictures);
}
BENCHMARK(BM_RecomposeView16PicturesFloor)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state) {
  const TPaletteView view = ComposeView(*BenchList().Memory.List);
  TFrame frame;
  int k = 0;
  for (auto _ : state) {
    ExtractFrame(*view.Composite, kFrameBits[static_cast<size_t>(k++ & 3)], frame);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Frame);

void BM_FrameFloor(benchmark::State& state) {
  std::vector<uint8_t> picture(kPixelCount, 0x5A);
  TFrame frame;
  int k = 0;
  for (auto _ : state) {
    const int cell = k++ & 3;  // the four frames in turn, as the case takes them
    EveryOtherByte(picture.data(), cell & 1, cell >> 1, frame.data());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameFloor);

void BM_CycleStep(benchmark::State& state) {
  const TPaletteView view = ComposeView(*BenchList().Memory.List);
  int64_t step = 0;
  for (auto _ : state) {
    TPalette cycled = CyclePalette(view.Composite->Colors, kPaletteEntries, ++step);
    benchmark::DoNotOptimize(cycled.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CycleStep);

void BM_CycleStepFloor(benchmark::State& state) {
  const TPaletteView view = ComposeView(*BenchList().Memory.List);
  int64_t step = 0;
  int64_t entries = kPaletteEntries;
  benchmark::DoNotOptimize(entries);  // the block's size is the user's, not known here
  for (auto _ : state) {
    TPalette cycled;
    RotatePalette(view.Composite->Colors.data(), cycled.data(), static_cast<int>(++step % entries));
    benchmark::DoNotOptimize(cycled.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CycleStepFloor);

}  // namespace
