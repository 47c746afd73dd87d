// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of 16 pictures of 16 colours each (the palette filled exactly) that the
// composition benchmarks compose, made once in a temporary folder.
#include <cstdlib>
#include <string>

#include "tests/common/MemoryList.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

constexpr int kBenchPictures = 16;
constexpr int kBenchColorsEach = 16;

struct TBenchList {
  TBenchList() {
    for (int n = 0; n < kBenchPictures; ++n) {
      testbmp::Fields fields = testbmp::Cycling({0});
      for (size_t p = 0; p < fields.pixels.size(); ++p)
        fields.pixels[p] = static_cast<uint8_t>((p / 7 + static_cast<size_t>(n)) % kBenchColorsEach);
      std::string path = Folder / ("p" + std::to_string(n) + ".bmp");
      if (!testbmp::WriteFile(path, testbmp::Build(fields))) std::abort();
      if (!Memory.List->AddPicture(path).Added()) std::abort();
    }
  }
  TempDir Folder;
  TMemoryList Memory;
};

inline TBenchList& BenchList() {
  static TBenchList list;
  return list;
}
