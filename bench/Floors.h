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
#include <cstring>
#include <string>
#include <vector>

#include "picture/u256bmp.h"

// dst[i] = table[src[i]] over the 128000 pixels, eight at a time: one 64-bit load of
// eight indices, eight table reads, one 64-bit store. Written this plainly it is the
// fastest form at -O2 and -O3 alike (a byte loop is vectorised into gathers at -O3,
// which is slower), and it is never inlined, so that no caller's context changes it.
[[gnu::noinline]] inline void LookupPass(const uint8_t* src, uint8_t* dst, const std::array<uint8_t, 256>& table) {
  static_assert(kPixelCount % 8 == 0, "whole words");
  for (int i = 0; i < kPixelCount; i += 8) {
    uint64_t in;
    std::memcpy(&in, src + i, 8);
    uint64_t out = 0;
#pragma GCC unroll 8
    for (int b = 0; b < 64; b += 8) out |= uint64_t{table[(in >> b) & 0xFF]} << b;
    std::memcpy(dst + i, &out, 8);
  }
}

// Marks used[v] for every index v of the 128000 at src, eight at a time from one
// 64-bit load; a word that equals the one before it (a flat area) marks nothing new,
// so it is passed over. Never inlined, as LookupPass.
[[gnu::noinline]] inline void MarkUsed(const uint8_t* src, std::array<uint8_t, 256>& used) {
  uint64_t previous;
  std::memcpy(&previous, src, 8);
  previous = ~previous;  // no word before the first
  for (int i = 0; i < kPixelCount; i += 8) {
    uint64_t in;
    std::memcpy(&in, src + i, 8);
    if (in == previous) continue;
    previous = in;
#pragma GCC unroll 8
    for (int b = 0; b < 64; b += 8) used[(in >> b) & 0xFF] = 1;
  }
}

// The compaction's least work on indices one a byte: mark the indices in use, number
// them in order, then one table-lookup pass, or a copy when every index keeps its
// number (the indices in use are 0, 1, ... already).
inline void CompactFloor(const uint8_t* src, uint8_t* dst) {
  std::array<uint8_t, 256> used{};
  MarkUsed(src, used);
  std::array<uint8_t, 256> renumber{};
  uint8_t count = 0;
  bool same = true;
  for (int old = 0; old < 256; ++old) {
    renumber[old] = count;
    same = same && (!used[old] || count == old);
    count = static_cast<uint8_t>(count + used[old]);
  }
  if (same)
    std::memcpy(dst, src, kPixelCount);
  else
    LookupPass(src, dst, renumber);
}

// The same pass for a layer with a transparent index: where src[i] is Transparent,
// dst[i] keeps what it holds. Eight pixels at a time as above, each one a select.
[[gnu::noinline]] inline void LookupPassKeeping(const uint8_t* src, uint8_t* dst, const std::array<uint8_t, 256>& table,
                                                uint8_t Transparent) {
  for (int i = 0; i < kPixelCount; i += 8) {
    uint64_t in, old;
    std::memcpy(&in, src + i, 8);
    std::memcpy(&old, dst + i, 8);
    uint64_t out = 0;
#pragma GCC unroll 8
    for (int b = 0; b < 64; b += 8) {
      const uint8_t s = static_cast<uint8_t>(in >> b);
      const uint64_t value = s == Transparent ? (old >> b) & 0xFF : table[s];
      out |= value << b;
    }
    std::memcpy(dst + i, &out, 8);
  }
}

// One frame of a 320 x 400 picture: every other byte (from column Dx) of every other
// row (from row Dj), 160 x 200 bytes, as a plain loop. It is compiled at -O3 in every build type: only the
// vectoriser makes such a loop the least work, and -O2 leaves it a byte at a time.
[[gnu::noinline, gnu::optimize("O3")]] inline void EveryOtherByte(const uint8_t* picture, int Dx, int Dj,
                                                                   uint8_t* frame) {
  for (int fy = 0; fy < kBmpHeight / 2; ++fy) {
    const uint8_t* row = picture + (2 * fy + Dj) * kBmpWidth + Dx;
    uint8_t* out = frame + fy * (kBmpWidth / 2);
    for (int fx = 0; fx < kBmpWidth / 2; ++fx) out[fx] = row[2 * fx];
  }
}

// A palette of 256 entries rotated by Shift (0 to 255) into Dst: two copies, 1 KB in
// all.
[[gnu::noinline]] inline void RotatePalette(const uint32_t* src, uint32_t* dst, int Shift) {
  std::memcpy(dst + Shift, src, sizeof(uint32_t) * static_cast<size_t>(kPaletteEntries - Shift));
  std::memcpy(dst, src + kPaletteEntries - Shift, sizeof(uint32_t) * static_cast<size_t>(Shift));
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
