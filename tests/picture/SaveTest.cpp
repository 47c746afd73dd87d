#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "picture/u256bmp.h"
#include "tests/common/TestBmp.h"
#include "tests/common/TempDir.h"

namespace {

std::string Failure(const std::string& name) { return "Error:" + name + "を作成できませんでした。"; }

// A composite with recognisable pixels and colours.
std::unique_ptr<T256BmpObject> Composite() {
  auto bmp = std::make_unique<T256BmpObject>("");
  for (int p = 0; p < kPixelCount; ++p) bmp->Pixels[p] = static_cast<uint8_t>(p * 7 + p / 320);
  for (int n = 0; n < kPaletteEntries; ++n) bmp->Colors[n] = static_cast<uint32_t>(n * 0x010203 + 0x01000000);
  bmp->Loaded = true;
  return bmp;
}

// The file that a record with these pixels, colours and animation count must give.
std::vector<uint8_t> Expected(const T256BmpObject& bmp, uint32_t clrImportant, uint16_t reserved1 = 0) {
  testbmp::Fields fields;
  fields.bfReserved1 = reserved1;
  fields.biClrImportant = clrImportant;
  for (int n = 0; n < kPaletteEntries; ++n) fields.palette[n] = ColorToQuad(bmp.Colors[n]);
  fields.pixels.assign(bmp.Pixels.begin(), bmp.Pixels.end());
  return testbmp::Build(fields);
}

struct AnimCase {
  int32_t numAnimColors;
  uint32_t clrImportant;
};

class SaveLayout : public ::testing::TestWithParam<AnimCase> {
 protected:
  TempDir dir;
};

TEST_P(SaveLayout, WritesThe129078ByteFileByteForByte) {
  auto bmp = Composite();
  bmp->NumAnimColors = GetParam().numAnimColors;
  const std::string name = dir / "out.bmp";
  ASSERT_TRUE(bmp->SaveToFile(name));
  EXPECT_EQ(bmp->Message, name + "に保存しました。");
  EXPECT_EQ(bmp->FileName, "");
  const std::vector<uint8_t> written = testbmp::ReadFile(name);
  ASSERT_EQ(written.size(), 129078u);
  EXPECT_TRUE(written == Expected(*bmp, GetParam().clrImportant));
  // The record keeps the values it wrote.
  EXPECT_EQ(bmp->FileHeader.bfSize, 129078u);
  EXPECT_EQ(bmp->FileHeader.bfOffBits, 1078u);
  EXPECT_EQ(bmp->InfoHeader.biClrImportant, GetParam().clrImportant);
  EXPECT_EQ(bmp->FilePalette[5], ColorToQuad(bmp->Colors[5]));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
}

INSTANTIATE_TEST_SUITE_P(AnimCounts, SaveLayout,
                         ::testing::Values(AnimCase{0, 256}, AnimCase{40, 216}, AnimCase{256, 0},
                                           AnimCase{300, 0xFFFFFFD4},  // -44 as its 32-bit pattern
                                           AnimCase{-10, 266}, AnimCase{INT32_MIN, 0x80000100}));

TEST(SaveTest, LoadedPictureKeepsItsReservedWordsAndReloadsTheSame) {
  TempDir dir;
  testbmp::Fields fields = testbmp::Cycling({3, 7, 200});
  fields.bfReserved1 = 0x1234;
  fields.bfReserved2 = 0xABCD;
  fields.biXPelsPerMeter = 3780;
  fields.biClrImportant = 12;
  ASSERT_TRUE(testbmp::WriteFile(dir / "in.bmp", testbmp::Build(fields)));
  auto bmp = std::make_unique<T256BmpObject>(dir / "in.bmp");
  ASSERT_TRUE(bmp->Loaded);
  ASSERT_TRUE(bmp->SaveToFile(dir / "out.bmp"));
  const std::vector<uint8_t> written = testbmp::ReadFile(dir / "out.bmp");
  ASSERT_EQ(written.size(), 129078u);
  EXPECT_EQ(written[6] | written[7] << 8, 0x1234);
  EXPECT_EQ(written[8] | written[9] << 8, 0xABCD);
  EXPECT_EQ(written[38], 0);  // biXPelsPerMeter written as 0
  EXPECT_EQ(written[50] | written[51] << 8, 256);
  auto again = std::make_unique<T256BmpObject>(dir / "out.bmp");
  ASSERT_TRUE(again->Loaded);
  EXPECT_EQ(again->NumColors, 3);
  EXPECT_TRUE(again->Pixels == bmp->Pixels);
  EXPECT_TRUE(again->Colors == bmp->Colors);
}

TEST(SaveTest, ReplacesAnExistingFile) {
  TempDir dir;
  const std::string name = dir / "out.bmp";
  ASSERT_TRUE(testbmp::WriteFile(name, std::vector<uint8_t>(500000, 0xAA)));
  auto bmp = Composite();
  ASSERT_TRUE(bmp->SaveToFile(name));
  EXPECT_TRUE(testbmp::ReadFile(name) == Expected(*bmp, 256));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
}

TEST(SaveTest, BareNameIsSavedInTheCurrentFolder) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  auto bmp = Composite();
  const bool saved = bmp->SaveToFile("preview.bmp");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(saved);
  EXPECT_EQ(bmp->Message, "preview.bmpに保存しました。");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"preview.bmp"});
}

// --- failures: the result is false, nothing is left behind, an old file survives ---

class SaveFailure : public ::testing::Test {
 protected:
  void ExpectFailure(const std::string& name) {
    auto bmp = Composite();
    EXPECT_FALSE(bmp->SaveToFile(name));
    EXPECT_EQ(bmp->Message, Failure(name));
  }
  void WriteOld(const std::string& name) { ASSERT_TRUE(testbmp::WriteFile(name, old)); }
  void ExpectOldIntact(const std::string& name) { EXPECT_TRUE(testbmp::ReadFile(name) == old); }

  TempDir dir;
  const std::vector<uint8_t> old = std::vector<uint8_t>(3000, 0x5A);
};

TEST_F(SaveFailure, FolderDoesNotExist) { ExpectFailure(dir / "missing/out.bmp"); }

TEST_F(SaveFailure, FolderIsARegularFile) {
  WriteOld(dir / "file");
  ExpectFailure(dir / "file/out.bmp");
  ExpectOldIntact(dir / "file");
}

TEST_F(SaveFailure, TargetIsAFolder) {
  std::filesystem::create_directory(dir / "out.bmp");
  ExpectFailure(dir / "out.bmp");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out.bmp"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
}

TEST_F(SaveFailure, FullDevice) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ExpectFailure("/dev/full");
  struct stat st {};
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device must not be replaced";
}

// Writes that fail part-way, as on a full disk: the file size limit stops the
// temporary file after 64 KB.
TEST_F(SaveFailure, WriteFailsPartWay) {
  const std::string name = dir / "out.bmp";
  WriteOld(name);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto bmp = Composite();
  const bool saved_ok = bmp->SaveToFile(name);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(bmp->Message, Failure(name));
  ExpectOldIntact(name);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
}

// Sets or clears the immutable attribute; false where the file system or the
// process's rights do not allow it.
bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

// A folder that refuses new files: write permission removed, and where that does
// not stop this process (root), made immutable.
TEST_F(SaveFailure, ReadOnlyFolder) {
  const std::string folder = dir / "ro";
  std::filesystem::create_directory(folder);
  WriteOld(folder + "/out.bmp");
  chmod(folder.c_str(), 0555);
  bool immutable = false;
  if (access(folder.c_str(), W_OK) == 0) {
    immutable = SetImmutable(folder, true);
    if (!immutable) {
      chmod(folder.c_str(), 0755);
      GTEST_SKIP() << "cannot make a read-only folder here";
    }
  }
  ExpectFailure(folder + "/out.bmp");
  if (immutable) SetImmutable(folder, false);
  chmod(folder.c_str(), 0755);
  ExpectOldIntact(folder + "/out.bmp");
  EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "out.bmp");
}

// The folder takes the new file but the old one cannot be replaced: the rename
// fails after every byte was written, and the temporary file goes.
TEST_F(SaveFailure, TargetCannotBeReplaced) {
  const std::string name = dir / "out.bmp";
  WriteOld(name);
  if (!SetImmutable(name, true)) GTEST_SKIP() << "no immutable files here";
  auto bmp = Composite();
  const bool saved = bmp->SaveToFile(name);
  SetImmutable(name, false);
  EXPECT_FALSE(saved);
  EXPECT_EQ(bmp->Message, Failure(name));
  ExpectOldIntact(name);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
}

}  // namespace
