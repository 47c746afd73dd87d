// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The building blocks of the benchmarks' floors: the least work an operation must do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "picture/u256bmp.h"

// dst[i] = table[src[i]] over the 128000 pixels, the loop unrolled as far as the
// merge's own: the fastest plain form of the pass. Where GCC can prove that src and
// dst do not overlap (restrict, or inlined beside their allocations) it gathers the
// bytes into words through the stack, which is slower; so the pass is never inlined.
[[gnu::noinline]] inline void LookupPass(const uint8_t* src, uint8_t* dst, const std::array<uint8_t, 256>& table) {
  const std::array<uint8_t, 256> local = table;
#pragma GCC unroll 8
  for (int i = 0; i < kPixelCount; ++i) dst[i] = local[src[i]];
}

// The least a save that survives a crash must do: write the bytes to a new file
// beside the target, flush it to the disk, rename it over the target and flush the
// folder. False when a step fails.
inline bool DurableReplace(const std::string& temp, const std::string& target, const std::vector<uint8_t>& bytes) {
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) return false;
  const std::string folder = target.substr(0, target.rfind('/') + 1) + ".";
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = dir >= 0 && fsync(dir) == 0;
  return dir >= 0 && close(dir) == 0 && synced;
}

// The least work of composing a list of Passes pictures: as many table-lookup
// passes over 128000 indices, each one kept from being optimised away.
class TComposeFloor {
 public:
  TComposeFloor() : FSrc(kPixelCount), FDst(kPixelCount) {
    for (size_t i = 0; i < FSrc.size(); ++i) FSrc[i] = static_cast<uint8_t>(i * 31);
    for (int i = 0; i < 256; ++i) FTable[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i);
  }
  void Run(int Passes) {
    for (int pass = 0; pass < Passes; ++pass) {
      LookupPass(FSrc.data(), FDst.data(), FTable);
      benchmark::DoNotOptimize(FDst.data());
      benchmark::ClobberMemory();
    }
  }

 private:
  std::vector<uint8_t> FSrc, FDst;
  std::array<uint8_t, 256> FTable{};
};
