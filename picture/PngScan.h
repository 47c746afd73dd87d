// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A look through a PNG file's chunks before libpng decodes it, for what libpng would
// otherwise work through to the end or call by another name: a header or palette
// whose checksum is wrong, and image data that goes on past the picture (a small
// file whose compressed data expands to gigabytes, which a decoder inflates to the
// end to find that it was too much).
#include <cstdint>
#include <span>

#include "picture/u256bmp.h"

enum class TPngScan : uint8_t {
  Fine,       // nothing found: libpng reads it (it may still refuse it)
  Damaged,    // the IHDR or PLTE chunk's checksum does not match its bytes
  TooMuchData,  // the image data holds more than a picture of its header's size
  Short,        // the image data ends before the picture does (the file is cut short)
};

// Scans Bytes, a file that starts with the PNG signature. Only a picture of the size
// the readers take (320 x 400) has its image data inflated, and only as far as the
// picture's own bytes and one step past them.
TPngScan ScanPng(std::span<const uint8_t> Bytes);

// The same as a reader's outcome: Loaded when nothing was found that refuses the
// file (a short one loads as far as it goes).
TLoadResult ScannedResult(TPngScan Scan);
