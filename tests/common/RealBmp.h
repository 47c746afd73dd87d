// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The BMP files of real editors in tests/fixtures/real-bmp (see its README): each
// NAME.bmp that must load has NAME.expected.png, the picture other readers decode.
// Header-only; users define MIRELU_FIXTURES as the fixtures folder.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace realbmp {

inline const std::vector<std::string> kLoaded = {
    "gimp-v5-plain-200",     "gimp-v5-rle8-200",          "gimp-v5-plain-3of256",
    "imagemagick-v3-rle8-3", "imagemagick-v5-rle8-default", "imagemagick-v5-plain",
};

// Refused: an OS/2 file with the 12-byte header.
inline const std::string kOs2 = "netpbm-os2-12byte-header";

inline std::string Path(const std::string& Name, const std::string& Suffix) {
  return std::string(MIRELU_FIXTURES) + "/real-bmp/" + Name + Suffix;
}

// Name as a test's name: letters and digits only.
inline std::string TestName(const std::string& Name) {
  std::string name;
  for (char c : Name) name += (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? c : '_';
  return name;
}

// How many of the 320 x 400 pixels show another colour than expected (colour values,
// red in the low byte, at column x of screen row y), and where the first one is.
struct TDifference {
  int Count = 0;
  std::string First;
};
inline TDifference Compare(const std::function<uint32_t(int, int)>& Shown,
                           const std::function<uint32_t(int, int)>& Expected) {
  TDifference difference;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 320; ++x)
      if (Shown(x, y) != Expected(x, y) && difference.Count++ == 0) {
        std::ostringstream first;
        first << "first at x " << x << ", y " << y << ": " << std::hex << Shown(x, y) << " instead of " << Expected(x, y);
        difference.First = first.str();
      }
  return difference;
}

}  // namespace realbmp
