#pragma once
// The building blocks of the benchmarks' floors: the least work an operation must do.
#include <array>
#include <cstdint>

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
