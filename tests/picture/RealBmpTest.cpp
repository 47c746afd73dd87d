// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures that real editors wrote load to exactly the colours that other readers
// decode from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "picture/u256bmp.h"
#include "tests/common/PngRead.h"
#include "tests/common/RealBmp.h"

namespace {

// Each parameter names a pair of files, a .bmp and its .expected.png, which one test loads and
// compares by colour, while a separate test covers a picture that must be refused.
class RealEditorFile : public ::testing::TestWithParam<std::string> {};

TEST_P(RealEditorFile, LoadsToTheColoursOtherReadersDecode) {
  pngread::TRgbImage expected;
  std::string error;
  ASSERT_TRUE(pngread::ReadRgb(realbmp::Path(GetParam(), ".expected.png"), expected, error)) << error;
  // Both lambdas below read their pictures at the same x and y, so the sizes must agree first.
  ASSERT_EQ(expected.Width, kBmpWidth);
  ASSERT_EQ(expected.Height, kBmpHeight);

  auto bmp = std::make_unique<T256BmpObject>(realbmp::Path(GetParam(), ".bmp"));
  ASSERT_TRUE(bmp->Loaded) << bmp->Message;
  EXPECT_EQ(bmp->Message, "");
  EXPECT_FALSE(bmp->EndedEarly);
  // The pixel value is a palette index, so comparing the looked-up colours lets the palette order
  // differ without failing.
  const realbmp::TDifference difference = realbmp::Compare(
      [&](int x, int y) { return bmp->Colors[bmp->Pixels[ScreenPixelIndex(x, y)]]; },
      [&](int x, int y) { return expected.ColourAt(x, y); });
  EXPECT_EQ(difference.Count, 0) << difference.First;
}

INSTANTIATE_TEST_SUITE_P(Files, RealEditorFile, ::testing::ValuesIn(realbmp::kLoaded),
                         [](const auto& info) { return realbmp::TestName(info.param); });

TEST(RealEditorFiles, Os2HeaderIsRefusedForItsHeader) {
  auto bmp = std::make_unique<T256BmpObject>(realbmp::Path(realbmp::kOs2, ".bmp"));
  EXPECT_FALSE(bmp->Loaded);
  // Loaded is false after other failures too, so the message is what pins the refusal to the
  // header.
  EXPECT_EQ(bmp->Message, "Error!!画像がWindows形式のBMPではありません");
}

}  // namespace
