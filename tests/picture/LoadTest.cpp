#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "picture/u256bmp.h"
#include "tests/common/TestBmp.h"
#include "tests/common/TempDir.h"

namespace {

const std::string kBadExt = "Error!!拡張子がBMPではありません";
const std::string kCannotRead = "Error!!ファイルを読み込む事ができませんでした";
const std::string kNot256 = "Error!!画像が256色ではありません";
const std::string kBadWidth = "Error!!画像の幅が320ドットではありません";
const std::string kBadHeight = "Error!!画像の高さが400ドットではありません";

uint32_t QuadOf(uint8_t blue, uint8_t green, uint8_t red) { return blue | (green << 8) | (red << 16); }

// The bytes of a file loaded into a new record, as a load does once it has read them.
std::unique_ptr<T256BmpObject> Parse(const std::vector<uint8_t>& bytes, const std::string& name = "p.bmp") {
  auto bmp = std::make_unique<T256BmpObject>();
  bmp->LoadFromBytes(bytes, name);
  return bmp;
}
std::unique_ptr<T256BmpObject> Parse(const testbmp::Fields& fields) { return Parse(testbmp::Build(fields)); }

// --- the extension test ---------------------------------------------------------

struct NameCase {
  const char* label;
  std::string name;  // a valid picture is written under this name (folders created)
  std::string message;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }


class LoadByName : public ::testing::TestWithParam<NameCase> {
 protected:
  TempDir dir;
};

TEST_P(LoadByName, AcceptsOnlyTheBmpExtension) {
  const NameCase& c = GetParam();
  std::filesystem::create_directories(std::filesystem::path(dir / c.name).parent_path());
  ASSERT_TRUE(testbmp::WriteFile(dir / c.name, testbmp::Build(testbmp::Cycling({1, 2}))));
  T256BmpObject bmp(dir / c.name);
  EXPECT_EQ(bmp.Message, c.message);
  EXPECT_EQ(bmp.Loaded, c.message.empty());
  EXPECT_EQ(bmp.FileName, c.message.empty() ? dir / c.name : "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, LoadByName,
    ::testing::Values(NameCase{"Lower", "a.bmp", ""}, NameCase{"Capitals", "A.BMP", ""},
                      NameCase{"Mixed", "a.bMp", ""}, NameCase{"Japanese", "起動画面.bmp", ""},
                      NameCase{"ShiftJisName", "\x95\x5C\x8E\xA6.bmp", ""},  // not UTF-8 on disk
                      NameCase{"ShiftJisTrailBackslash", "a.\x95\x5C", kBadExt},
                      NameCase{"SecondExtension", "a.bmp.txt", kBadExt}, NameCase{"NoDot", "picture", kBadExt},
                      NameCase{"DotOnlyInFolder", "dir.bmp/picture", kBadExt},
                      NameCase{"Bitmap", "a.bitmap", kBadExt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LoadTest, EmptyNameMakesAnEmptyComposite) {
  auto bmp = std::make_unique<T256BmpObject>("");
  EXPECT_FALSE(bmp->Loaded);
  EXPECT_EQ(bmp->Message, kBadExt);
  EXPECT_EQ(bmp->FileName, "");
  EXPECT_EQ(bmp->NumColors, 0);
  EXPECT_EQ(bmp->NumAnimColors, 0);
  EXPECT_EQ(bmp->Transparent, 0);
  EXPECT_EQ(bmp->ShowMask, 0);
  EXPECT_EQ(bmp->ColorOffset, 0);
  EXPECT_FALSE(bmp->Anim);
  EXPECT_EQ(bmp->InfoHeader.biWidth, 0);
  EXPECT_EQ(bmp->FileHeader.bfType, 0);
  for (uint32_t c : bmp->Colors) ASSERT_EQ(c, 0u);
  for (uint8_t p : bmp->Pixels) ASSERT_EQ(p, 0);
}

// --- things that cannot be opened -------------------------------------------------

class LoadUnreadable : public ::testing::Test {
 protected:
  // Loads in a worker so that a load that blocks fails the test instead of hanging it.
  std::string LoadMessage(const std::string& path) {
    auto result = std::async(std::launch::async, [path] {
      auto bmp = std::make_unique<T256BmpObject>(path);
      return std::make_pair(bmp->Loaded, bmp->Message);
    });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "load of " << path << " blocks";
      std::_Exit(1);  // the worker cannot be cancelled
    }
    auto [loaded, message] = result.get();
    EXPECT_FALSE(loaded);
    return message;
  }
  TempDir dir;
};

TEST_F(LoadUnreadable, MissingFile) { EXPECT_EQ(LoadMessage(dir / "none.bmp"), kCannotRead); }

TEST_F(LoadUnreadable, FolderNamedBmp) {
  std::filesystem::create_directory(dir / "x.bmp");
  EXPECT_EQ(LoadMessage(dir / "x.bmp"), kCannotRead);
}

TEST_F(LoadUnreadable, FifoWithoutWriterDoesNotHang) {
  ASSERT_EQ(mkfifo((dir / "x.bmp").c_str(), 0600), 0);
  EXPECT_EQ(LoadMessage(dir / "x.bmp"), kCannotRead);
}

TEST_F(LoadUnreadable, EndlessDeviceIsRefused) {
  std::filesystem::create_symlink("/dev/zero", dir / "zero.bmp");
  EXPECT_EQ(LoadMessage(dir / "zero.bmp"), kCannotRead);
}

// --- the header tests -------------------------------------------------------------

struct HeaderCase {
  const char* label;
  uint16_t bitCount;
  int32_t width;
  int32_t height;
  std::string message;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }


class LoadHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(LoadHeader, RefusesInOrder) {
  const HeaderCase& c = GetParam();
  testbmp::Fields fields = testbmp::Cycling({1, 2});
  fields.biBitCount = c.bitCount;
  fields.biWidth = c.width;
  fields.biHeight = c.height;
  auto bmp = Parse(fields);
  EXPECT_EQ(bmp->Message, c.message);
  EXPECT_EQ(bmp->Loaded, c.message.empty());
  if (!c.message.empty()) {
    // The headers read stay in the record; nothing else is filled.
    EXPECT_EQ(bmp->InfoHeader.biBitCount, c.bitCount);
    EXPECT_EQ(bmp->InfoHeader.biHeight, c.height);
    EXPECT_EQ(bmp->InfoHeader.biSizeImage, 128000u);  // as in the file; not yet replaced
    EXPECT_EQ(bmp->FileHeader.bfType, 0x4D42);
    EXPECT_EQ(bmp->NumColors, 0);
    EXPECT_EQ(bmp->FileName, "");
    EXPECT_EQ(bmp->Colors[1], 0u);
    EXPECT_EQ(bmp->Pixels[1], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, LoadHeader,
    ::testing::Values(HeaderCase{"Valid", 8, 320, 400, ""},
                      HeaderCase{"SixteenColours", 4, 320, 400, kNot256},
                      HeaderCase{"TrueColour", 24, 320, 400, kNot256},
                      HeaderCase{"BitCountBeforeSize", 24, 640, -400, kNot256},
                      HeaderCase{"Width", 8, 321, 400, kBadWidth},
                      HeaderCase{"WidthBeforeHeight", 8, 400, 320, kBadWidth},
                      HeaderCase{"TopDown", 8, 320, -400, kBadHeight},
                      HeaderCase{"Height", 8, 320, 401, kBadHeight}),
    [](const auto& info) { return std::string(info.param.label); });

// --- short files ------------------------------------------------------------------

struct ShortCase {
  size_t length;  // bytes of a valid file that are kept
  std::string message;
  int32_t numColors;
};

class LoadShortFile : public ::testing::TestWithParam<ShortCase> {};

TEST_P(LoadShortFile, MissingBytesAreZero) {
  const ShortCase& c = GetParam();
  testbmp::Fields fields = testbmp::Cycling({5});
  fields.palette[0] = QuadOf(1, 2, 3);
  std::vector<uint8_t> bytes = testbmp::Build(fields);
  bytes.resize(c.length);
  auto bmp = Parse(bytes);
  EXPECT_EQ(bmp->Message, c.message);
  EXPECT_EQ(bmp->Loaded, c.message.empty());
  if (bmp->Loaded) {
    EXPECT_EQ(bmp->NumColors, c.numColors);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LoadShortFile,
                         ::testing::Values(ShortCase{0, kNot256, 0}, ShortCase{28, kNot256, 0},
                                           // biBitCount's low byte is there: the picture is all index 0
                                           ShortCase{29, "", 1}, ShortCase{54, "", 1},
                                           ShortCase{54 + 4 * 10, "", 1}, ShortCase{1078, "", 1},
                                           // pixels 0..999 are index 5, the rest are missing, so 0
                                           ShortCase{1078 + 1000, "", 2}, ShortCase{129078, "", 1}));

TEST(LoadTest, FileEndingInsideThePixelsGivesIndexZeroBeyond) {
  testbmp::Fields fields = testbmp::Cycling({5});
  fields.pixels.resize(1000);
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 2);
  EXPECT_EQ(bmp->Pixels[0], 1);      // old 5
  EXPECT_EQ(bmp->Pixels[999], 1);
  EXPECT_EQ(bmp->Pixels[1000], 0);   // old 0
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[0]));
  EXPECT_EQ(bmp->Colors[1], QuadToColor(fields.palette[5]));
}

// --- compaction -------------------------------------------------------------------

TEST(LoadTest, UsedIndicesAreRenumberedInAscendingOrder) {
  testbmp::Fields fields = testbmp::Cycling({200, 3, 7, 3});
  fields.biSizeImage = 0;  // not examined
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->Message, "");
  EXPECT_EQ(bmp->FileName, "p.bmp");
  EXPECT_EQ(bmp->NumColors, 3);
  EXPECT_EQ(bmp->Transparent, 256);
  EXPECT_EQ(bmp->ShowMask, 15);
  EXPECT_FALSE(bmp->Anim);
  EXPECT_EQ(bmp->ColorOffset, 0);
  EXPECT_EQ(bmp->InfoHeader.biSizeImage, 128000u);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[3]));
  EXPECT_EQ(bmp->Colors[1], QuadToColor(fields.palette[7]));
  EXPECT_EQ(bmp->Colors[2], QuadToColor(fields.palette[200]));
  for (size_t p = 0; p < fields.pixels.size(); ++p) {
    const uint8_t expected = fields.pixels[p] == 3 ? 0 : fields.pixels[p] == 7 ? 1 : 2;
    ASSERT_EQ(bmp->Pixels[p], expected) << "pixel " << p;
  }
}

TEST(LoadTest, AllIndicesInUseStayWhereTheyWere) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(255 - i);
  testbmp::Fields fields = testbmp::Cycling(all);
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 256);
  for (int n = 0; n < 256; ++n) ASSERT_EQ(bmp->Colors[n], QuadToColor(fields.palette[n]));
  for (size_t p = 0; p < fields.pixels.size(); ++p) ASSERT_EQ(bmp->Pixels[p], fields.pixels[p]);
}

TEST(LoadTest, OneColourBecomesIndexZero) {
  testbmp::Fields fields = testbmp::Cycling({77});
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 1);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[77]));
  for (uint8_t p : bmp->Pixels) ASSERT_EQ(p, 0);
}

// --- the palette --------------------------------------------------------------------

TEST(LoadTest, PaletteEntryIsBlueGreenRedReserved) {
  testbmp::Fields fields = testbmp::Cycling({0});
  fields.palette[0] = 0x40302010;  // bytes 0x10 (blue), 0x20, 0x30 (red), 0x40
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->Colors[0], 0x00102030u);
  EXPECT_EQ(QuadToColor(0x40302010), 0x00102030u);
  EXPECT_EQ(ColorToQuad(0xFF102030), 0x00302010u);
}

TEST(LoadTest, ShortPaletteLeavesTheRestBlackAndPixelsFollowIt) {
  testbmp::Fields fields = testbmp::Cycling({5, 20});
  fields.biClrUsed = 16;
  fields.palette.resize(16);  // the pixels begin at 54 + 64 = 118
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 2);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[5]));
  EXPECT_EQ(bmp->Colors[1], 0u);  // index 20 lies beyond the file's palette
  EXPECT_EQ(bmp->Pixels[0], 0);
  EXPECT_EQ(bmp->Pixels[1], 1);
  EXPECT_EQ(bmp->Pixels[127999], 1);
}

TEST(LoadTest, LongPaletteKeepsTheFirst256EntriesAndSkipsTheRest) {
  testbmp::Fields fields = testbmp::Cycling({0, 255, 9});
  fields.biClrUsed = 1000;
  fields.palette.resize(1000, QuadOf(0xEE, 0xEE, 0xEE));  // the pixels begin at 54 + 4000
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 3);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[0]));
  EXPECT_EQ(bmp->Colors[1], QuadToColor(fields.palette[9]));
  EXPECT_EQ(bmp->Colors[2], QuadToColor(fields.palette[255]));
  EXPECT_EQ(bmp->Pixels[0], 0);
  EXPECT_EQ(bmp->Pixels[1], 2);
  EXPECT_EQ(bmp->Pixels[2], 1);
  EXPECT_EQ(bmp->Pixels[127999], 2);  // 127999 % 3 == 1: index 255
}

TEST(LoadTest, HugePaletteCountPutsThePixelsBeyondTheFile) {
  testbmp::Fields fields = testbmp::Cycling({4, 8});
  fields.biClrUsed = 0xFFFFFFFF;  // 54 + 4 * biClrUsed needs more than 32 bits
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 1);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[0]));
  for (uint8_t p : bmp->Pixels) ASSERT_EQ(p, 0);
}

TEST(LoadTest, PaletteCountZeroMeans256) {
  testbmp::Fields fields = testbmp::Cycling({250});
  fields.biClrUsed = 0;
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[250]));
}

}  // namespace
