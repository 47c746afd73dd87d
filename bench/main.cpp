// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' entry. With the window layer built, the same program also serves
// as the child whose start-up the start-up benchmarks time (bench_window.cpp).
#include <benchmark/benchmark.h>

#ifdef MIRELU_BENCH_WINDOW
int RunStartupChild(int argc, char** argv);  // -1 when argv names no child
#endif

int main(int argc, char** argv) {
#ifdef MIRELU_BENCH_WINDOW
  if (const int child = RunStartupChild(argc, argv); child >= 0) return child;
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
