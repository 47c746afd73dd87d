// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory.h"

#include <cstdlib>  // the C library's own headers tell whether it is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kKeptBlockBytes = 16 << 20;  // a block up to this size comes from the heap
constexpr int kKeptHeapBytes = 64 << 20;   // the heap keeps this much free at its top

}  // namespace

void KeepFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, kKeptBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes);
#endif
}
