// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <random>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "picture/u256bmp.h"
#include "tests/common/TestBmp.h"
#include "tests/common/TempDir.h"

namespace {

// Refusal texts are compared whole, so a change of wording in the loader has to be matched here.
// An empty Message stands for success, which is why the case tables below hold just a text and the
// tests derive the expected Loaded from message.empty().
const std::string kBadExt = "Error!!拡張子がBMPではありません";
const std::string kCannotRead = "Error!!ファイルを読み込む事ができませんでした";
const std::string kNot256 = "Error!!画像が256色ではありません";
const std::string kBadWidth = "Error!!画像の幅が320ドットではありません";
const std::string kBadHeight = "Error!!画像の高さが400ドットではありません";
const std::string kNotAPicture = "Error!!BMP でも PNG でもありません";
const std::string kTooManyColors = "Error!!256色を超える画像です。リストの行に colors=256 を付けると減色して読み込みます";

// Packs a palette entry as its four little-endian file bytes read as one number: blue lowest, then
// green, then red, and the reserved byte 0. QuadOf(1, 2, 3) is 0x030201.
uint32_t QuadOf(uint8_t blue, uint8_t green, uint8_t red) { return blue | (green << 8) | (red << 16); }

// The bytes of a file loaded into a new record, as a load does once it has read them.
std::unique_ptr<T256BmpObject> Parse(const std::vector<uint8_t>& bytes, const std::string& name = "p.bmp") {
  auto bmp = std::make_unique<T256BmpObject>();
  // The name is not opened here; a successful load records it as FileName, and a refused one
  // leaves FileName empty. The outcome is read from Loaded and Message afterwards.
  bmp->LoadFromBytes(bytes, name);
  return bmp;
}
// Takes the same path from bytes, so header, palette and pixel tests need no file on disk.
std::unique_ptr<T256BmpObject> Parse(const testbmp::Fields& fields) { return Parse(testbmp::Build(fields)); }

// --- the extension test ---------------------------------------------------------

struct NameCase {
  // Doubles as the gtest parameter name, so it has to be unique within its list and made of
  // letters, digits and underscores.
  const char* label;
  std::string name;  // a valid picture is written under this name (folders created)
  // Empty when the name is to be accepted.
  std::string message;
};
// gtest finds this by argument-dependent lookup and prints the label in failures, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }


// gtest makes a new fixture object for each case, so the cases do not share the folder object.
class LoadByName : public ::testing::TestWithParam<NameCase> {
 protected:
  TempDir dir;
};

TEST_P(LoadByName, AcceptsOnlyTheBmpExtension) {
  const NameCase& c = GetParam();
  // A name may hold a folder of its own, as "dir.bmp/picture" does, and writing the file would
  // fail without it.
  std::filesystem::create_directories(std::filesystem::path(dir / c.name).parent_path());
  // The contents are a valid picture for every name, so a refusal can come from the name alone.
  ASSERT_TRUE(testbmp::WriteFile(dir / c.name, testbmp::Build(testbmp::Cycling({1, 2}))));
  T256BmpObject bmp(dir / c.name);
  EXPECT_EQ(bmp.Message, c.message);
  EXPECT_EQ(bmp.Loaded, c.message.empty());
  // A loaded record keeps the full path it was given, while a refused one keeps no name.
  EXPECT_EQ(bmp.FileName, c.message.empty() ? dir / c.name : "");
}

// What counts is the text after the last dot of the last path component, compared whole and
// without regard to case: "a.bMp" passes, "a.bmp.txt" ends in txt, "a.bitmap" merely begins like
// bmp, and the dot in "dir.bmp/picture" belongs to the folder. In the Shift-JIS names the byte
// 0x5C is the second half of a character and must not be taken for a path separator.
INSTANTIATE_TEST_SUITE_P(
    Names, LoadByName,
    ::testing::Values(NameCase{"Lower", "a.bmp", ""}, NameCase{"Capitals", "A.BMP", ""},
                      NameCase{"Mixed", "a.bMp", ""}, NameCase{"Japanese", "起動画面.bmp", ""},
#ifndef _WIN32  // names of Shift-JIS bytes: Windows holds names as UTF-16, "\x5C" parts folders
                      NameCase{"ShiftJisName", "\x95\x5C\x8E\xA6.bmp", ""},  // not UTF-8 on disk
                      NameCase{"ShiftJisTrailBackslash", "a.\x95\x5C", kBadExt},
#endif
                      NameCase{"SecondExtension", "a.bmp.txt", kBadExt}, NameCase{"NoDot", "picture", kBadExt},
                      NameCase{"DotOnlyInFolder", "dir.bmp/picture", kBadExt},
                      NameCase{"Bitmap", "a.bitmap", kBadExt}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty name fails the extension test like any other name without one, and the record stays
// zero throughout. That includes Transparent and ShowMask, which a successful load sets to 256 and
// 15.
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
    // launch::async forces a thread of its own. A deferred task would not run until get(), so
    // wait_for could not time it. The path is captured by copy, so the worker does not depend on
    // the caller's string.
    auto result = std::async(std::launch::async, [path] {
      auto bmp = std::make_unique<T256BmpObject>(path);
      // Only the two results leave the worker; the record itself is destroyed there.
      return std::make_pair(bmp->Loaded, bmp->Message);
    });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "load of " << path << " blocks";
      // Returning would not help either: the destructor of a future from std::async waits for its
      // task. _Exit skips destructors and ends the whole test program, so the tests after this one
      // do not run.
      std::_Exit(1);  // the worker cannot be cancelled
    }
    auto [loaded, message] = result.get();
    // Every path given to this helper must fail to load, so the callers compare the message alone.
    EXPECT_FALSE(loaded);
    return message;
  }
  TempDir dir;
};

// The extension is right, so the load gets past the name test and fails at the file itself.
TEST_F(LoadUnreadable, MissingFile) { EXPECT_EQ(LoadMessage(dir / "none.bmp"), kCannotRead); }

TEST_F(LoadUnreadable, FolderNamedBmp) {
  // On POSIX a folder can be opened for reading and fails when it is read, so a successful open is
  // no proof of a usable file.
  std::filesystem::create_directory(dir / "x.bmp");
  EXPECT_EQ(LoadMessage(dir / "x.bmp"), kCannotRead);
}

#ifndef _WIN32  // POSIX: FIFOs, /dev and /proc
TEST_F(LoadUnreadable, FifoWithoutWriterDoesNotHang) {
  // A plain blocking open of a FIFO for reading waits until some process opens it for writing,
  // which nobody does here. The load has to refuse it without waiting.
  ASSERT_EQ(mkfifo((dir / "x.bmp").c_str(), 0600), 0);
  EXPECT_EQ(LoadMessage(dir / "x.bmp"), kCannotRead);
}

TEST_F(LoadUnreadable, EndlessDeviceIsRefused) {
  // The link lends the device a .bmp name. Reads from /dev/zero go on without an end of file, so a
  // load that read to the end would not finish.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.bmp");
  EXPECT_EQ(LoadMessage(dir / "zero.bmp"), kCannotRead);
}

// A regular file whose first read fails with EIO (this process's memory at address
// 0): a failed read is not a short file.
TEST_F(LoadUnreadable, ReadErrorIsNotAShortFile) {
  // If the error were taken for the end of the file, the load would see zero bytes and answer
  // kNotAPicture, as the length 0 case of LoadShortFile does, instead of kCannotRead.
  std::filesystem::create_symlink("/proc/self/mem", dir / "eio.bmp");
  EXPECT_EQ(LoadMessage(dir / "eio.bmp"), kCannotRead);
}
#else
// A pipe of Windows whose other end never writes, Windows's FIFO.
TEST_F(LoadUnreadable, PipeWithoutWriterDoesNotHang) {
  // The process id keeps two test runs at the same time from asking for the same pipe, and the
  // .bmp ending gets the name past the extension test.
  const std::string name = "\\\\.\\pipe\\mirelu-load-" + std::to_string(GetCurrentProcessId()) + ".bmp";
  // Outbound means that data flows from this end to the one who opens the pipe, so the load may
  // connect for reading but receives nothing. The handle must stay open until the load has
  // returned, or the name would vanish and the test would merely repeat the case of the file that
  // does not exist.
  const HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LoadMessage(name), kCannotRead);
  CloseHandle(pipe);
}
#endif

// --- the header tests -------------------------------------------------------------

struct HeaderCase {
  const char* label;
  uint16_t bitCount;
  int32_t width;
  int32_t height;
  // Empty when the header is to be accepted.
  std::string message;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }


class LoadHeader : public ::testing::TestWithParam<HeaderCase> {};

// The checks run in the order bit count, width, height, and the first that fails supplies the
// message. A 24-bit header of 640 x -401 is wrong in all three and reports its bit count.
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
    // Pixel 1 has file index 2 and would become 1 after a load, so a zero here shows that the
    // pixels were not filled in.
    EXPECT_EQ(bmp->Pixels[1], 0);
  }
}

// Bit counts 1, 4 and 8 pass, 0 and 3 give kNot256, and those above 8 give the text on too many
// colours. A negative height means rows stored from the top, so -400 is as good as 400 while -401
// is not. The 1 and 4-bit cases reuse pixels laid out for 8 bits, so they show that the header is
// accepted and say nothing of the picture.
INSTANTIATE_TEST_SUITE_P(
    Headers, LoadHeader,
    ::testing::Values(HeaderCase{"Valid", 8, 320, 400, ""},
                      HeaderCase{"SixteenColours", 4, 320, 400, ""},
                      HeaderCase{"TwoColours", 1, 320, 400, ""},
                      HeaderCase{"ThreeBits", 3, 320, 400, kNot256},
                      HeaderCase{"NoBitCount", 0, 320, 400, kNot256},
                      HeaderCase{"HighColour", 16, 320, 400, kTooManyColors},
                      HeaderCase{"TrueColour", 24, 320, 400, kTooManyColors},
                      HeaderCase{"TrueColourAlpha", 32, 320, 400, kTooManyColors},
                      HeaderCase{"BitCountBeforeSize", 24, 640, -401, kTooManyColors},
                      HeaderCase{"Width", 8, 321, 400, kBadWidth},
                      HeaderCase{"WidthBeforeHeight", 8, 400, 320, kBadWidth},
                      HeaderCase{"TopDown", 8, 320, -400, ""},
                      HeaderCase{"TopDownTooTall", 8, 320, -401, kBadHeight},
                      HeaderCase{"Height", 8, 320, 401, kBadHeight}),
    [](const auto& info) { return std::string(info.param.label); });

// --- short files ------------------------------------------------------------------

struct ShortCase {
  // At most 129078, the length of the whole file; anything above would append zeros instead of
  // cutting.
  size_t length;  // bytes of a valid file that are kept
  std::string message;
  // Compared only when the load succeeds.
  int32_t numColors;
};

class LoadShortFile : public ::testing::TestWithParam<ShortCase> {};

TEST_P(LoadShortFile, MissingBytesAreZero) {
  const ShortCase& c = GetParam();
  // Every pixel has index 5, so an index 0 in the result can come only from bytes that were cut
  // off.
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

// The headers end at 54, a palette of 256 entries at 1078 and the pixels at 129078. The bit count
// is at offset 28: a file of 28 bytes reads it as 0 and is refused, while byte 29 brings in the 8
// and the load succeeds with everything after it taken as 0. With no bytes at all there is not
// even a signature, hence kNotAPicture.
INSTANTIATE_TEST_SUITE_P(Lengths, LoadShortFile,
                         ::testing::Values(ShortCase{0, kNotAPicture, 0}, ShortCase{28, kNot256, 0},
                                           // biBitCount's low byte is there: the picture is all index 0
                                           ShortCase{29, "", 1}, ShortCase{54, "", 1},
                                           ShortCase{54 + 4 * 10, "", 1}, ShortCase{1078, "", 1},
                                           // pixels 0..999 are index 5, the rest are missing, so 0
                                           ShortCase{1078 + 1000, "", 2}, ShortCase{129078, "", 1}));

TEST(LoadTest, FileEndingInsideThePixelsGivesIndexZeroBeyond) {
  testbmp::Fields fields = testbmp::Cycling({5});
  // The 127000 pixels left out count as uses of index 0. So 0 stays in the palette as new index 0
  // and the 5 of the first thousand pixels becomes 1.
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
  // The indices first appear in the order 200, 3, 7, so numbering by first appearance would give a
  // different result from the ascending 3, 7, 200. The repeated 3 must not be counted twice.
  testbmp::Fields fields = testbmp::Cycling({200, 3, 7, 3});
  fields.biSizeImage = 0;  // not examined
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->Message, "");
  EXPECT_EQ(bmp->FileName, "p.bmp");
  EXPECT_EQ(bmp->NumColors, 3);
  // One past the largest index a pixel can hold, so it matches no pixel.
  EXPECT_EQ(bmp->Transparent, 256);
  EXPECT_EQ(bmp->ShowMask, 15);
  EXPECT_FALSE(bmp->Anim);
  EXPECT_EQ(bmp->ColorOffset, 0);
  // The 0 from the file has been replaced by 320 * 400, the size of the pixels in memory.
  EXPECT_EQ(bmp->InfoHeader.biSizeImage, 128000u);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[3]));
  EXPECT_EQ(bmp->Colors[1], QuadToColor(fields.palette[7]));
  EXPECT_EQ(bmp->Colors[2], QuadToColor(fields.palette[200]));
  for (size_t p = 0; p < fields.pixels.size(); ++p) {
    const uint8_t expected = fields.pixels[p] == 3 ? 0 : fields.pixels[p] == 7 ? 1 : 2;
    ASSERT_EQ(bmp->Pixels[p], expected) << "pixel " << p;
  }
}

// Every set of indices in use becomes 0, 1, ... in ascending order of the old
// indices, each pixel keeping its colour.
struct CompactionCase {
  const char* label;
  // May be empty, when all 256 indices occur.
  std::vector<uint8_t> unused;  // the indices that no pixel holds; the others all occur
};
void PrintTo(const CompactionCase& c, std::ostream* os) { *os << c.label; }

class LoadCompaction : public ::testing::TestWithParam<CompactionCase> {};

TEST_P(LoadCompaction, RenumbersTheIndicesInUseInAscendingOrder) {
  std::vector<uint8_t> inUse;
  for (int i = 255; i >= 0; --i)  // descending, so that no pixel holds its new index by chance
    if (std::find(GetParam().unused.begin(), GetParam().unused.end(), i) == GetParam().unused.end())
      inUse.push_back(static_cast<uint8_t>(i));
  // The pixels repeat this list from its start, and it is much shorter than the picture, so each
  // index in it does occur.
  testbmp::Fields fields = testbmp::Cycling(inUse);
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  ASSERT_EQ(bmp->NumColors, static_cast<int32_t>(inUse.size()));
  // Old index i takes the number of indices in use below it.
  uint8_t renumbered[256] = {};
  // next advances at an index in use and stands still at a hole. With 1 and 254 unused, 0 stays 0,
  // 2 becomes 1, 253 becomes 252 and 255 becomes 253.
  for (int old = 0, next = 0; old < 256; ++old)
    if (std::find(inUse.begin(), inUse.end(), old) != inUse.end()) renumbered[old] = static_cast<uint8_t>(next++);
  // Palette entries have to move together with the pixels; this checks the colours and the loop
  // below it the indices.
  for (uint8_t old : inUse) ASSERT_EQ(bmp->Colors[renumbered[old]], QuadToColor(fields.palette[old])) << "old " << +old;
  for (size_t p = 0; p < fields.pixels.size(); ++p) ASSERT_EQ(bmp->Pixels[p], renumbered[fields.pixels[p]]) << "pixel " << p;
}

// Turns a short list of indices to keep into the long list of unused ones that CompactionCase
// wants.
std::vector<uint8_t> AllBut(std::initializer_list<uint8_t> kept) {
  std::vector<uint8_t> unused;
  for (int i = 0; i < 256; ++i)
    if (std::find(kept.begin(), kept.end(), i) == kept.end()) unused.push_back(static_cast<uint8_t>(i));
  return unused;
}

// The holes lie at the bottom, in the middle and at the top: without 0 every index moves, without
// 100 those from 101 on, and without 255 none does while the count still drops to 255.
INSTANTIATE_TEST_SUITE_P(
    Sets, LoadCompaction,
    ::testing::Values(CompactionCase{"AllInUseStayWhereTheyWere", {}},
                      // 255 in use: one hole, and every index above it moves down by one
                      CompactionCase{"AllButZero", {0}}, CompactionCase{"AllBut100", {100}},
                      CompactionCase{"AllBut255", {255}}, CompactionCase{"TwoHoles", {1, 254}},
                      CompactionCase{"ThreeSpread", AllBut({3, 7, 200})},
                      CompactionCase{"OneColourBecomesZero", AllBut({77})}),
    [](const auto& info) { return std::string(info.param.label); });

// --- the palette --------------------------------------------------------------------

TEST(LoadTest, PaletteEntryIsBlueGreenRedReserved) {
  testbmp::Fields fields = testbmp::Cycling({0});
  fields.palette[0] = 0x40302010;  // bytes 0x10 (blue), 0x20, 0x30 (red), 0x40
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->Colors[0], 0x00102030u);
  // The conversion swaps blue and red and drops the reserved byte: the colour has red in its
  // lowest byte, here 0x30, and 0x40 is gone.
  EXPECT_EQ(QuadToColor(0x40302010), 0x00102030u);
  // The way back clears the top byte as well, so 0xFF does not reach the reserved byte of the
  // file.
  EXPECT_EQ(ColorToQuad(0xFF102030), 0x00302010u);
}

TEST(LoadTest, ShortPaletteLeavesTheRestBlackAndPixelsFollowIt) {
  testbmp::Fields fields = testbmp::Cycling({5, 20});
  // The declared count has to agree with the number of entries written, since the pixels are
  // looked for after the declared ones.
  fields.biClrUsed = 16;
  fields.palette.resize(16);  // the pixels begin at 54 + 64 = 118
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 2);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[5]));
  EXPECT_EQ(bmp->Colors[1], 0u);  // index 20 lies beyond the file's palette
  EXPECT_EQ(bmp->Pixels[0], 0);
  EXPECT_EQ(bmp->Pixels[1], 1);
  // Position 127999 is odd and so holds index 20. A start too far into the file would leave this
  // last pixel without a byte, and it would read as 0.
  EXPECT_EQ(bmp->Pixels[127999], 1);
}

TEST(LoadTest, LongPaletteKeepsTheFirst256EntriesAndSkipsTheRest) {
  testbmp::Fields fields = testbmp::Cycling({0, 255, 9});
  fields.biClrUsed = 1000;
  // Were the pixels read right after the 256 entries kept, at 1078, they would pick up these 0xEE
  // bytes as indices.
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
  // The sum is 17179869234. Cut to 32 bits it would be 50, which lies inside the file, and header
  // bytes would be taken for pixels. Computed in full it lies past the end, so all pixels read as
  // 0 and one colour is left.
  fields.biClrUsed = 0xFFFFFFFF;  // 54 + 4 * biClrUsed needs more than 32 bits
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->NumColors, 1);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[0]));
  for (uint8_t p : bmp->Pixels) ASSERT_EQ(p, 0);
}

TEST(LoadTest, PaletteCountZeroMeans256) {
  testbmp::Fields fields = testbmp::Cycling({250});
  // Taken literally, a count of 0 would leave index 250 black and start the pixels at 54, inside
  // the palette.
  fields.biClrUsed = 0;
  auto bmp = Parse(fields);
  ASSERT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->Colors[0], QuadToColor(fields.palette[250]));
}

// --- the info header and the compression ---------------------------------------------

// Every pixel shows the colour that expected(p) gives for file position p = j * 320 + x.
::testing::AssertionResult ShowsColours(const T256BmpObject& bmp, const std::function<uint32_t(int)>& expected) {
  if (!bmp.Loaded) return ::testing::AssertionFailure() << "not loaded: " << bmp.Message;
  for (int p = 0; p < kPixelCount; ++p) {
    // Looking the pixel up through Colors makes the check independent of how the indices were
    // renumbered; callers compare NumColors separately.
    const uint32_t shown = bmp.Colors[bmp.Pixels[p]];
    if (shown != expected(p))
      return ::testing::AssertionFailure() << "x " << p % kBmpWidth << ", file row " << p / kBmpWidth << ": colour "
                                           << std::hex << shown << " instead of " << expected(p);
  }
  return ::testing::AssertionSuccess();
}

struct InfoHeaderCase {
  const char* label;
  uint32_t biSize;
  // 0 stands for 256, as in the file.
  uint32_t clrUsed;
};
void PrintTo(const InfoHeaderCase& c, std::ostream* os) { *os << c.label; }

class LoadInfoHeader : public ::testing::TestWithParam<InfoHeaderCase> {};

// The palette begins right after the info header and the pixels right after the
// palette; the header's extra fields (masks, colour space) are not read.
TEST_P(LoadInfoHeader, PaletteFollowsTheHeaderAndPixelsThePalette) {
  const InfoHeaderCase& c = GetParam();
  const uint32_t entries = c.clrUsed == 0 ? 256 : c.clrUsed;
  std::vector<uint8_t> indices;
  // Steps of 7 reach every index below entries as long as entries is no multiple of 7, which holds
  // for 256, 200 and 16; for 16 they run 0, 7, 14, 5 and so on. The NumColors check relies on
  // this, so a new case with, say, 14 entries would fail it.
  for (uint32_t i = 0; i < entries; ++i) indices.push_back(static_cast<uint8_t>((i * 7) % entries));
  testbmp::Fields fields = testbmp::Cycling(indices);
  fields.biSize = c.biSize;
  fields.biClrUsed = c.clrUsed;
  // The filler would show up as wrong colours if the palette were read at offset 54 whatever
  // biSize says. The subtraction is unsigned, so a case needs a biSize of at least 40.
  fields.infoExtra.assign(c.biSize - 40, 0xEE);
  fields.palette.resize(entries);
  auto bmp = Parse(fields);
  EXPECT_TRUE(ShowsColours(*bmp, [&](int p) { return QuadToColor(fields.palette[fields.pixels[p]]); }));
  EXPECT_EQ(bmp->NumColors, static_cast<int32_t>(entries));
  EXPECT_EQ(bmp->InfoHeader.biSize, c.biSize);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadInfoHeader,
                         ::testing::Values(InfoHeaderCase{"Windows40", 40, 0}, InfoHeaderCase{"Windows40Short", 40, 16},
                                           InfoHeaderCase{"V2_52", 52, 0}, InfoHeaderCase{"V3_56", 56, 200},
                                           InfoHeaderCase{"Os2V2_64", 64, 0}, InfoHeaderCase{"V4_108", 108, 0},
                                           InfoHeaderCase{"V4_108Short", 108, 16}, InfoHeaderCase{"V5_124", 124, 0},
                                           InfoHeaderCase{"V5_124Short", 124, 200}),
                         [](const auto& info) { return std::string(info.param.label); });

// An OS/2 file: a 12-byte core header (16-bit width and height, planes, bit count)
// and three-byte palette entries.
std::vector<uint8_t> Os2File(uint16_t bitCount, uint16_t width, uint16_t height) {
  // The core header ends at offset 26, so a 40-byte reading would take its bit count from palette
  // bytes 28 and 29, which are 0x06 and 0x01 here, making 262. For the refusals to match, the bit
  // count, width and height must be read at the core header's own places.
  std::vector<uint8_t> bytes;
  testbmp::Put16(bytes, 0x4D42);
  testbmp::Put32(bytes, 14 + 12 + 768 + 128000);
  testbmp::Put32(bytes, 0);
  testbmp::Put32(bytes, 14 + 12 + 768);
  testbmp::Put32(bytes, 12);
  // The order is that of the core header: width, height, planes, bit count, each of 16 bits.
  for (uint16_t v : {width, height, uint16_t{1}, bitCount}) testbmp::Put16(bytes, v);
  for (int n = 0; n < 256; ++n) bytes.insert(bytes.end(), {static_cast<uint8_t>(n), 0x25, 0x06});
  bytes.resize(bytes.size() + 128000, 0x25);
  return bytes;
}

// Starts from a file that loads and applies the change given, so a refusal is due to the fields
// the case sets.
std::vector<uint8_t> WithHeader(const std::function<void(testbmp::Fields&)>& change) {
  testbmp::Fields fields = testbmp::Cycling({1, 2});
  change(fields);
  return testbmp::Build(fields);
}

struct RefusalCase {
  const char* label;
  std::vector<uint8_t> bytes;
  std::string message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class LoadRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Unlike LoadHeader, this takes finished bytes, so files with another header layout can stand in
// the same table.
TEST_P(LoadRefusal, RefusesWithItsOwnMessage) {
  auto bmp = Parse(GetParam().bytes);
  EXPECT_FALSE(bmp->Loaded);
  EXPECT_EQ(bmp->Message, GetParam().message);
  EXPECT_EQ(bmp->FileName, "");
}

// These two checks come after bit count, width and height, the header size before the compression.
const std::string kBadHeaderSize = "Error!!画像がWindows形式のBMPではありません";
const std::string kBadCompression = "Error!!画像が無圧縮でもRLE8でもありません";

// Cases with two faults pin the order: biSize 16 with height -401 reports the height, and biSize
// 20 with compression 2 reports the header size. Compression 1 is RLE8 and is refused with 4 or 1
// bits per pixel; compression 2, RLE4, is refused with 8.
INSTANTIATE_TEST_SUITE_P(
    Headers, LoadRefusal,
    ::testing::Values(
        RefusalCase{"Os2CoreHeader", Os2File(8, 320, 400), kBadHeaderSize},
        // the core header's own fields go through the three tests first
        RefusalCase{"Os2ThreeBits", Os2File(3, 320, 400), kNot256},
        RefusalCase{"Os2Wide", Os2File(8, 640, 400), kBadWidth},
        RefusalCase{"HeaderSize39", WithHeader([](auto& f) { f.biSize = 39; }), kBadHeaderSize},
        RefusalCase{"HeaderSize0", WithHeader([](auto& f) { f.biSize = 0; }), kBadHeaderSize},
        RefusalCase{"HeightBeforeHeaderSize", WithHeader([](auto& f) { f.biSize = 16, f.biHeight = -401; }), kBadHeight},
        RefusalCase{"HeaderSizeBeforeCompression", WithHeader([](auto& f) { f.biSize = 20, f.biCompression = 2; }),
                    kBadHeaderSize},
        RefusalCase{"BitCountBeforeCompression", WithHeader([](auto& f) { f.biBitCount = 3, f.biCompression = 3; }),
                    kNot256},
        RefusalCase{"WidthBeforeCompression", WithHeader([](auto& f) { f.biWidth = 319, f.biCompression = 4; }),
                    kBadWidth},
        RefusalCase{"Rle4WithEightBits", WithHeader([](auto& f) { f.biCompression = 2; }), kBadCompression},
        RefusalCase{"Rle8WithFourBits", WithHeader([](auto& f) { f.biBitCount = 4, f.biCompression = 1; }), kBadCompression},
        RefusalCase{"RleWithOneBit", WithHeader([](auto& f) { f.biBitCount = 1, f.biCompression = 1; }), kBadCompression},
        RefusalCase{"BitFields", WithHeader([](auto& f) { f.biCompression = 3; }), kBadCompression},
        RefusalCase{"Jpeg", WithHeader([](auto& f) { f.biCompression = 4; }), kBadCompression},
        RefusalCase{"Png", WithHeader([](auto& f) { f.biCompression = 5; }), kBadCompression},
        RefusalCase{"CompressionAllOnes", WithHeader([](auto& f) { f.biCompression = 0xFFFFFFFF; }), kBadCompression},
        RefusalCase{"V5Rle4", WithHeader([](auto& f) { f.biSize = 124, f.infoExtra.assign(84, 0), f.biCompression = 2; }),
                    kBadCompression}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LoadTest, LoadResultTextsAreTheErrorTexts) {
  // Ties the result codes to the texts that a record carries in Message; success has to give the
  // empty text.
  EXPECT_EQ(LoadResultText(TLoadResult::Loaded), "");
  EXPECT_EQ(LoadResultText(TLoadResult::BadHeaderSize), kBadHeaderSize);
  EXPECT_EQ(LoadResultText(TLoadResult::BadCompression), kBadCompression);
}

// --- RLE8 ------------------------------------------------------------------------------

// count pixels of one file index from column x of file row j.
struct Painted {
  // Row j counts from the bottom of the picture, the order in which the file stores its rows.
  int x, j, count;
  // The index as written in the stream, before the compaction renumbers it.
  uint8_t index;
};

struct Rle8Case {
  const char* label;
  std::vector<uint8_t> stream;
  std::vector<Painted> runs;  // what the stream paints; every other pixel is index 0
};
void PrintTo(const Rle8Case& c, std::ostream* os) { *os << c.label; }

// Joins pieces of a stream, so that cases can be put together from codes and moves.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The escape 0, 2 moves the position without painting. Each distance is one byte, so a move of
// more than 255 takes two of them.
std::vector<uint8_t> Delta(uint8_t right, uint8_t up) { return {0, 2, right, up}; }
// 255 + 63 = 318, which leaves two columns in the row for the cases that run over its end.
const std::vector<uint8_t> kToColumn318 = Cat({Delta(255, 0), Delta(63, 0)});
// 255 + 144 = 399, the last row of the picture.
const std::vector<uint8_t> kToTopRow = Cat({Delta(0, 255), Delta(0, 144)});

class LoadRle8 : public ::testing::TestWithParam<Rle8Case> {};

TEST_P(LoadRle8, DecodesFromTheBottomRowUp) {
  const Rle8Case& c = GetParam();
  // Used for its headers and palette; the pixels are replaced by the stream.
  testbmp::Fields fields = testbmp::Cycling({0});
  fields.biCompression = 1;
  fields.biSizeImage = static_cast<uint32_t>(c.stream.size());
  fields.pixels = c.stream;
  std::vector<uint8_t> expected(kPixelCount, 0);
  // Runs are not checked against the picture, so a case must keep them within it. {0, 399, 320, 3}
  // fills positions 127680 to 127999.
  for (const Painted& run : c.runs)
    for (int k = 0; k < run.count; ++k) expected[static_cast<size_t>(run.j * kBmpWidth + run.x + k)] = run.index;
  auto bmp = Parse(fields);
  EXPECT_TRUE(ShowsColours(*bmp, [&](int p) { return QuadToColor(fields.palette[expected[p]]); }));
  std::vector<uint8_t> inUse(expected);
  std::sort(inUse.begin(), inUse.end());
  // Sorting has put equal indices side by side, so unique leaves one of each and the distance is
  // the number of colours. Index 0 counts whenever some pixel is left unpainted.
  EXPECT_EQ(bmp->NumColors, std::unique(inUse.begin(), inUse.end()) - inUse.begin());
}

// Codes past a row's end are still consumed but paint nothing. In AbsoluteIsCutAtTheRowEnd the
// literals 1 to 4 start at column 318: 1 and 2 land, 3 and 4 are read and dropped, the run of 6
// falls outside as well, and 0, 0 goes on at column 0 of the next row. DeltaPastTheRowEnd reaches
// column 355 and its run must not spill into the following row.
INSTANTIATE_TEST_SUITE_P(
    Streams, LoadRle8,
    ::testing::Values(
        Rle8Case{"EncodedRuns", {3, 7, 2, 9, 0, 1}, {{0, 0, 3, 7}, {3, 0, 2, 9}}},
        Rle8Case{"EndOfRow", {2, 5, 0, 0, 1, 6, 0, 1}, {{0, 0, 2, 5}, {0, 1, 1, 6}}},
        Rle8Case{"DeltaMovesRightAndUp", Cat({{1, 5}, Delta(3, 2), {1, 6}}), {{0, 0, 1, 5}, {4, 2, 1, 6}}},
        // an odd absolute run is padded: the pad byte 0xEE is no code
        Rle8Case{"AbsoluteOddIsPadded", {0, 3, 9, 8, 7, 0xEE, 1, 4}, {{0, 0, 1, 9}, {1, 0, 1, 8}, {2, 0, 1, 7}, {3, 0, 1, 4}}},
        Rle8Case{"AbsoluteEven", {0, 4, 1, 2, 3, 4, 2, 5}, {{0, 0, 1, 1}, {1, 0, 1, 2}, {2, 0, 1, 3}, {3, 0, 1, 4}, {4, 0, 2, 5}}},
        Rle8Case{"EndOfPictureStops", {1, 5, 0, 1, 1, 6}, {{0, 0, 1, 5}}},
        Rle8Case{"StreamEndsWithoutEndOfPicture", {4, 9, 0}, {{0, 0, 4, 9}}},
        Rle8Case{"RunIsCutAtTheRowEnd", Cat({kToColumn318, {5, 9, 2, 8, 0, 0, 1, 6}}), {{318, 0, 2, 9}, {0, 1, 1, 6}}},
        Rle8Case{"AbsoluteIsCutAtTheRowEnd", Cat({kToColumn318, {0, 4, 1, 2, 3, 4, 1, 6, 0, 0, 1, 7}}),
                 {{318, 0, 1, 1}, {319, 0, 1, 2}, {0, 1, 1, 7}}},
        Rle8Case{"DeltaPastTheRowEnd", Cat({Delta(255, 0), Delta(100, 1), {3, 4}}), {}},
        // the top row is filled and the stream goes on above it: nothing wraps round
        Rle8Case{"TopRowThenAboveThePicture", Cat({kToTopRow, {255, 3, 255, 3, 0, 0, 5, 4}, Delta(0, 1), {5, 4}}),
                 {{0, 399, 320, 3}}},
        Rle8Case{"DeltaAboveThePicture", Cat({Delta(0, 255), Delta(0, 255), {7, 1}}), {}},
        Rle8Case{"CutInsideAbsolute", {0, 5, 1, 2}, {{0, 0, 1, 1}, {1, 0, 1, 2}}},
        Rle8Case{"CutInsideDelta", {1, 5, 0, 2, 3}, {{0, 0, 1, 5}}},
        Rle8Case{"EmptyStream", {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// A stream that reaches every pixel leaves no index 0 behind it.
TEST(LoadTest, Rle8ReachingEveryPixel) {
  testbmp::Fields fields = testbmp::Cycling({0});
  fields.biCompression = 1;
  fields.pixels.clear();
  // Each row: 160 pixels of 7, nine indices as they stand (9 down to 1, padded), 151 of 9.
  const std::vector<uint8_t> row = {160, 7, 0, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 151, 9, 0, 0};
  // 160 + 9 + 151 = 320, so each row is filled exactly before its 0, 0 moves up to the next.
  for (int j = 0; j < kBmpHeight; ++j) fields.pixels.insert(fields.pixels.end(), row.begin(), row.end());
  fields.pixels.insert(fields.pixels.end(), {0, 1});
  auto bmp = Parse(fields);
  auto index = [](int p) -> uint8_t {
    const int x = p % kBmpWidth;
    // Columns 160 to 168 count down from 9 to 1.
    return x < 160 ? 7 : x < 169 ? static_cast<uint8_t>(9 - (x - 160)) : 9;
  };
  EXPECT_TRUE(ShowsColours(*bmp, [&](int p) { return QuadToColor(fields.palette[index(p)]); }));
  // A tenth colour would mean that index 0 got in, either from a pixel not reached or from the pad
  // byte after the nine literals being painted.
  EXPECT_EQ(bmp->NumColors, 9);  // 1 to 9
}

// --- files that loaded before load exactly as before ------------------------------------

// The loading of a file with the 40-byte header and no compression, written plainly:
// the palette at 54 (biClrUsed entries, 0 for 256, at most 256 kept), the pixels at
// bfOffBits when that lies at or past the declared palette's end and inside the file,
// right after the declared palette otherwise, every missing byte 0; then the
// compaction.
struct PlainLoad {
  // A second, independent statement of the expected result, computed from the file bytes without
  // the loader except for QuadToColor. A deliberate change to the loading rules has to be made
  // here too.
  std::array<uint32_t, 256> colors{};
  std::array<uint8_t, kPixelCount> pixels{};
  int32_t numColors = 0;

  explicit PlainLoad(const std::vector<uint8_t>& file) {
    // Reads past the end give 0, which makes every cut file well defined. Offsets are 64-bit
    // because a huge palette count puts the pixels far beyond 32 bits.
    auto byte = [&](uint64_t at) -> uint32_t { return at < file.size() ? file[at] : 0; };
    auto word = [&](uint64_t at) { return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24; };
    // Offset 46 holds biClrUsed.
    const uint64_t declared = word(46) == 0 ? 256 : word(46);
    for (uint64_t n = 0; n < 256 && n < declared; ++n) colors[n] = QuadToColor(word(54 + 4 * n));
    const uint64_t paletteEnd = 54 + 4 * declared;
    const uint64_t offBits = word(10);
    // With 256 entries declared the palette ends at 1078: a bfOffBits of 1000 lies inside it and
    // one past the file's end is useless, so both fall back to 1078, while 1100 is used if the
    // file is longer than that.
    const uint64_t start = offBits >= paletteEnd && offBits < file.size() ? offBits : paletteEnd;
    for (uint64_t p = 0; p < kPixelCount; ++p) pixels[p] = static_cast<uint8_t>(byte(start + p));
    bool used[256] = {};
    for (uint8_t v : pixels) used[v] = true;
    uint8_t renumbered[256] = {};
    for (int old = 0; old < 256; ++old)
      if (used[old]) {
        renumbered[old] = static_cast<uint8_t>(numColors);
        // Moving entries within the array is sound because numColors does not exceed old, so no
        // entry is overwritten before it has been read. Entries from numColors on keep their
        // former colours, and the test compares these as well.
        colors[numColors++] = colors[old];
      }
    // Needs the complete table, so it has to come after the loop over all old indices.
    for (uint8_t& v : pixels) v = renumbered[v];
  }
};

TEST(LoadTest, FortyByteUncompressedFilesLoadAsBefore) {
  // The fixed seed gives the same files in every run, so a round number in a failure is enough to
  // find its file again.
  std::mt19937 rng(2024);
  for (int round = 0; round < 150; ++round) {
    testbmp::Fields fields;
    // The declared count may be 0, within 256, above it, or so large that the pixels lie beyond
    // the file.
    const uint32_t clrUsedChoices[] = {0, static_cast<uint32_t>(1 + rng() % 256), static_cast<uint32_t>(257 + rng() % 2000),
                                       0xFFFFFFFF};
    fields.biClrUsed = clrUsedChoices[rng() % 4];
    fields.biSizeImage = rng();
    fields.biClrImportant = rng();
    // Drawn apart from biClrUsed, so the palette written is often shorter or longer than the one
    // declared, and pixel bytes may be read as colours or the reverse.
    fields.palette.resize(rng() % 400);
    // The offsets cover the usual 1078, small values that may fall inside the palette, the true
    // end of the palette written, and arbitrary values that mostly lie past the file.
    const uint32_t offBitsChoices[] = {1078, static_cast<uint32_t>(rng() % 2000), 54 + 4 * static_cast<uint32_t>(fields.palette.size()),
                                       static_cast<uint32_t>(rng())};
    fields.bfOffBits = offBitsChoices[rng() % 4];
    for (uint32_t& q : fields.palette) q = rng();
    // Pixels draw from a pool of 1 to 256 values, so the number of colours in use varies; with
    // wholly random pixels nearly every index would occur and there would be little to compact.
    std::vector<uint8_t> pool(1 + rng() % 256);
    for (uint8_t& v : pool) v = static_cast<uint8_t>(rng());
    // About a quarter of the rounds may have too few pixels; the others have at least the 128000
    // needed, with up to 2999 bytes to spare.
    fields.pixels.resize(rng() % 4 == 0 ? rng() % 130000 : 128000 + rng() % 3000);
    for (uint8_t& v : fields.pixels) v = pool[rng() % pool.size()];
    std::vector<uint8_t> file = testbmp::Build(fields);
    // Cuts to between 29 bytes and one less than the whole. Width, height and the 8 of the bit
    // count then survive, so the load must still succeed; a cut before offset 46 makes the palette
    // count read as 0, meaning 256.
    if (rng() % 4 == 0) file.resize(29 + rng() % (file.size() - 29));  // biBitCount's low byte is in

    auto bmp = Parse(file);
    const PlainLoad expected(file);
    ASSERT_TRUE(bmp->Loaded) << "round " << round;
    ASSERT_EQ(bmp->NumColors, expected.numColors) << "round " << round;
    // All 256 entries are compared, including those past NumColors that the compaction leaves
    // behind.
    ASSERT_TRUE(bmp->Colors == expected.colors) << "round " << round;
    ASSERT_TRUE(bmp->Pixels == expected.pixels) << "round " << round;
  }
}

}  // namespace
