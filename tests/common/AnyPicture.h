// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of tests/fixtures/any-picture (see its README): each file that loads
// as it is has NAME.expected.png, the picture other readers decode from it; the
// full-colour ones have none. Header-only; users define MIRELU_FIXTURES.
#include <string>
#include <vector>

namespace anypicture {

// File names (with their extensions) that load as they are.
inline const std::vector<std::string> kLoaded = {
    "gimp-v5-4bit-16.bmp",        "gimp-v5-rle4-16.bmp",        "imagemagick-v3-4bit-4.bmp",
    "pillow-1bit-2.bmp",          "topdown-8bit-256.bmp",       "png-named-as-bmp.bmp",
    "imagemagick-png8-16.png",    "imagemagick-png8-40.png",    "pillow-png-4bit-16.png",
    "pillow-indexed-trns-30.png",
};

// The one file with a fully transparent palette entry, and that entry's index once
// loaded. Other readers lay its pixels on black, as a composition does when the entry
// is the picture's transparent index.
inline const std::string kClearFile = "pillow-indexed-trns-30.png";
constexpr int kClearFileIndex = 0;

// Full-colour files: more than 256 colours.
inline const std::vector<std::string> kFullColour = {"fullcolour-24bit.bmp", "fullcolour-rgba.png"};

inline std::string Path(const std::string& FileName) {
  return std::string(MIRELU_FIXTURES) + "/any-picture/" + FileName;
}

// The expected picture of FileName: NAME.expected.png beside NAME.ext.
inline std::string ExpectedPath(const std::string& FileName) {
  return Path(FileName.substr(0, FileName.rfind('.')) + ".expected.png");
}

}  // namespace anypicture
