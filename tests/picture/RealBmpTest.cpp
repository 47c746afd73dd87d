// Pictures that real editors wrote load to exactly the colours that other readers
// decode from them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "picture/u256bmp.h"
#include "tests/common/PngRead.h"

namespace {

const std::string kFolder = std::string(MIRELU_FIXTURES) + "/real-bmp/";

class RealEditorFile : public ::testing::TestWithParam<std::string> {};

TEST_P(RealEditorFile, LoadsToTheColoursOtherReadersDecode) {
  pngread::TRgbImage expected;
  std::string error;
  ASSERT_TRUE(pngread::ReadRgb(kFolder + GetParam() + ".expected.png", expected, error)) << error;
  ASSERT_EQ(expected.Width, kBmpWidth);
  ASSERT_EQ(expected.Height, kBmpHeight);

  auto bmp = std::make_unique<T256BmpObject>(kFolder + GetParam() + ".bmp");
  ASSERT_TRUE(bmp->Loaded) << bmp->Message;
  EXPECT_EQ(bmp->Message, "");
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < kBmpHeight; ++y)
    for (int x = 0; x < kBmpWidth; ++x) {
      const uint32_t shown = bmp->Colors[bmp->Pixels[ScreenPixelIndex(x, y)]];
      if (shown != expected.ColourAt(x, y) && wrong++ == 0)
        first << "first at x " << x << ", y " << y << ": " << std::hex << shown << " instead of " << expected.ColourAt(x, y);
    }
  EXPECT_EQ(wrong, 0) << first.str();
}

INSTANTIATE_TEST_SUITE_P(Files, RealEditorFile,
                         ::testing::Values("gimp-v5-plain-200", "gimp-v5-rle8-200", "gimp-v5-plain-3of256",
                                           "imagemagick-v3-rle8-3", "imagemagick-v5-rle8-default",
                                           "imagemagick-v5-plain"),
                         [](const auto& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(RealEditorFiles, Os2HeaderIsRefusedForItsHeader) {
  auto bmp = std::make_unique<T256BmpObject>(kFolder + "netpbm-os2-12byte-header.bmp");
  EXPECT_FALSE(bmp->Loaded);
  EXPECT_EQ(bmp->Message, "Error!!画像がWindows形式のBMPではありません");
}

}  // namespace
