// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Indices eight at a time: a group is eight bytes read as one word, its byte k the
// index at offset k (the loader, the readers and the merge all go through groups).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture/u256bmp.h"

constexpr int kGroup = 8;

inline uint64_t LoadGroup(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
inline void StoreGroup(uint8_t* p, uint64_t word) { std::memcpy(p, &word, sizeof word); }

// Sets Used of every byte value of the Count bytes at Src; a group of eight that holds
// what the group before it held (a flat area) has nothing to mark.
inline void MarkIndices(const uint8_t* Src, size_t Count, std::array<bool, kPaletteEntries>& Used) {
  size_t p = 0;
  uint64_t previous = Count >= kGroup ? ~LoadGroup(Src) : 0;  // no group before the first
  for (; p + kGroup <= Count; p += kGroup) {
    const uint64_t group = LoadGroup(Src + p);
    if (group == previous) continue;
    previous = group;
#pragma GCC unroll 8
    for (int b = 0; b < 8 * kGroup; b += 8) Used[(group >> b) & 0xFF] = true;
  }
  for (; p < Count; ++p) Used[Src[p]] = true;
}
