// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The palette window's work in the core, each beside its floor in the same run:
//   RecomposeView/N:         composing a list of N pictures (16, 64, 256) that fill
//                            the palette exactly, in memory, with its layout and row
//                            texts, as the window does after every command;
//   its floor:               the composition's least work, N table-lookup passes;
//   Frame:                   one 160 x 200 frame taken out of the composite;
//   its floor:               every other byte of every other row, a plain loop;
//   CycleStep:               the palette with the whole block of 256 entries rotated;
//   its floor:               the 1 KB palette rotated by two copies.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchList.h"
#include "bench/Floors.h"
#include "itemlist/PaletteView.h"
#include "picture/Animation.h"

namespace {

// A list of Count pictures of 256 / Count colours each, so that the palette is
// filled exactly, made once for each count in a temporary folder. Every picture
// has a transparent index too, index 0, among its colours in runs of 7 pixels, so
// that even a picture of one colour is merged pixel by pixel, as the floor's passes
// are, and not as flat areas.
struct TViewList {
  explicit TViewList(int Count) {
    const size_t indices = static_cast<size_t>(kPaletteEntries / Count) + 1;
    for (int n = 0; n < Count; ++n) {
      testbmp::Fields fields = testbmp::Cycling({0});
      for (size_t p = 0; p < fields.pixels.size(); ++p)
        fields.pixels[p] = static_cast<uint8_t>((p / 7 + static_cast<size_t>(n)) % indices);
      const std::string path = Folder / ("p" + std::to_string(n) + ".bmp");
      if (!testbmp::WriteFile(path, testbmp::Build(fields))) std::abort();
      if (!Memory.List->AddPicture(path).Added()) std::abort();
      Memory.List->EditItem();  // the new row is the selected one
    }
  }
  struct TTransparentZero : TItemEditor {
    void EditPicture(T256BmpObject& Bmp) override { Bmp.Transparent = 0; }
    void EditGap(TOfsItemObject&) override {}
  } Editor;
  TempDir Folder;
  TMemoryList Memory{&Editor};
};

TItemListObject& ViewList(int Count) {
  static std::map<int, std::unique_ptr<TViewList>> lists;
  std::unique_ptr<TViewList>& list = lists[Count];
  if (!list) list = std::make_unique<TViewList>(Count);
  return *list->Memory.List;
}

void BM_RecomposeView(benchmark::State& state) {
  TItemListObject& list = ViewList(static_cast<int>(state.range(0)));
  if (ComposeView(list).Composite->NumColors != kPaletteEntries) state.SkipWithError("the palette is not filled exactly");
  for (auto _ : state) {
    TPaletteView view = ComposeView(list);
    benchmark::DoNotOptimize(view.Composite->Pixels.data());
  }
}
BENCHMARK(BM_RecomposeView)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_RecomposeViewFloor(benchmark::State& state) {
  TComposeFloor passes;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) passes.Run(count);
}
BENCHMARK(BM_RecomposeViewFloor)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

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
