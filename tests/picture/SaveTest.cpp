// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
// The save's POSIX cases (links, modes and owners, FIFOs and sockets, signals, other
// users) are compiled on POSIX only; Windows has its own in
// tests/platform/SaveWindowsTest.cpp.
#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/u256bmp.h"
#include "platform/fileio.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"
#ifndef _WIN32
#include "tests/common/Unprivileged.h"
#endif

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

#ifndef _WIN32  // POSIX: special files, links, rlimits, immutable files, modes, fork
// Something under the name that is not a regular file is never replaced, also not
// through a link.
struct SpecialCase {
  const char* label;
  std::function<bool(const std::string&)> make;  // makes the thing at the path
  mode_t kind;
  TSaveStatus status;
  int error;
};
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.label; }

bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const bool made = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return made;
}

class SaveOverSpecial : public SaveFailure, public ::testing::WithParamInterface<SpecialCase> {
 protected:
  // Relative links are read from the folder they are in, never from the current one.
  TWorkingFolder in{dir.path()};
};

TEST_P(SaveOverSpecial, IsRefusedAndLeftAsItWas) {
  const SpecialCase& c = GetParam();
  if (!c.make(dir / "thing")) GTEST_SKIP() << "cannot make one here: " << std::strerror(errno);
  std::filesystem::create_symlink("thing", dir / "link.bmp");
  for (const char* name : {"thing", "link.bmp"}) {
    auto bmp = Composite();
    const TSaveResult result = bmp->Save(dir / name);
    EXPECT_EQ(result.Status, c.status) << name;
    EXPECT_EQ(result.Errno, c.error) << name;
    EXPECT_EQ(bmp->Message, Failure(dir / name));
  }
  struct stat st {};
  ASSERT_EQ(lstat((dir / "thing").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bmp"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"link.bmp", "thing"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveOverSpecial,
    ::testing::Values(SpecialCase{"Fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0666) == 0; }, S_IFIFO,
                                  TSaveStatus::NotAFile, 0},
                      SpecialCase{"Socket", MakeSocket, S_IFSOCK, TSaveStatus::NotAFile, 0},
                      // the same device as /dev/null
                      SpecialCase{"Device",
                                  [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
                                  S_IFCHR, TSaveStatus::NotAFile, 0},
                      SpecialCase{"Folder", [](const std::string& p) { return mkdir(p.c_str(), 0777) == 0; }, S_IFDIR,
                                  TSaveStatus::Failed, EISDIR}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveFailure, LoopOfLinks) {
  TWorkingFolder in(dir.path());
  std::filesystem::create_symlink("b.bmp", dir / "a.bmp");
  std::filesystem::create_symlink("a.bmp", dir / "b.bmp");
  ExpectFailure(dir / "a.bmp");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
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

// --- what a save keeps -------------------------------------------------------------

// A link stays a link; the file it points to is replaced, wherever it lies, and no
// other file appears.
struct LinkCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> links;  // name -> what it points to ("/..." from the folder)
  std::string saved;                                       // the name saved to
  std::string replaced;                                    // the file that then holds the picture
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }

class SaveThroughLink : public ::testing::TestWithParam<LinkCase> {
 protected:
  TempDir dir;
  // Relative links are read from the folder they are in, never from the current one.
  TWorkingFolder in{dir.path()};
  // Every file and link below the folder, as paths from it.
  std::vector<std::string> Everything() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      names.push_back(e.path().lexically_relative(dir.path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(SaveThroughLink, ReplacesTheFileItPointsTo) {
  const LinkCase& c = GetParam();
  std::filesystem::create_directory(dir / "art");
  ASSERT_TRUE(testbmp::WriteFile(dir / "art/real.bmp", std::vector<uint8_t>(10, 1)));
  for (const auto& [name, to] : c.links)
    std::filesystem::create_symlink(to.front() == '/' ? dir / to.substr(1) : to, dir / name);
  std::vector<std::string> before = Everything();
  if (!std::filesystem::exists(dir / c.replaced)) before.push_back(c.replaced);
  std::sort(before.begin(), before.end());

  auto bmp = Composite();
  ASSERT_TRUE(bmp->SaveToFile(dir / c.saved)) << bmp->Message;
  EXPECT_TRUE(testbmp::ReadFile(dir / c.replaced) == Expected(*bmp, 256));
  for (const auto& link : c.links) EXPECT_TRUE(std::filesystem::is_symlink(dir / link.first)) << link.first;
  EXPECT_EQ(Everything(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLink,
    ::testing::Values(LinkCase{"Relative", {{"out.bmp", "art/real.bmp"}}, "out.bmp", "art/real.bmp"},
                      LinkCase{"Absolute", {{"out.bmp", "/art/real.bmp"}}, "out.bmp", "art/real.bmp"},
                      LinkCase{"Chain", {{"one.bmp", "art/real.bmp"}, {"two.bmp", "one.bmp"}}, "two.bmp", "art/real.bmp"},
                      // a relative link is read from the link's own folder
                      LinkCase{"InsideTheFolder", {{"art/alias.bmp", "real.bmp"}}, "art/alias.bmp", "art/real.bmp"},
                      LinkCase{"Dangling", {{"out.bmp", "art/new.bmp"}}, "out.bmp", "art/new.bmp"}),
    [](const auto& info) { return std::string(info.param.label); });

// The new file takes over the permission bits, owner and group of the old one.
class SaveKeepsAccess : public ::testing::TestWithParam<mode_t> {
 protected:
  TempDir dir;
};

TEST_P(SaveKeepsAccess, ModeOwnerAndGroup) {
  const std::string name = dir / "out.bmp";
  ASSERT_TRUE(testbmp::WriteFile(name, std::vector<uint8_t>(10, 1)));
  // Only root may give a file away; as another user it stays this user's.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(name.c_str(), unprivileged::kNobody, unprivileged::kNobody), 0);
  }
  // After the owner, since a change of owner clears the set-id bits.
  ASSERT_EQ(chmod(name.c_str(), GetParam()), 0);
  struct stat old {};
  ASSERT_EQ(stat(name.c_str(), &old), 0);
  ASSERT_EQ(old.st_mode & 07777, GetParam());
  auto bmp = Composite();
  ASSERT_TRUE(bmp->SaveToFile(name)) << bmp->Message;
  struct stat now {};
  ASSERT_EQ(stat(name.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino);  // a new file, renamed into place
  EXPECT_EQ(now.st_mode & 07777, GetParam());
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_gid, old.st_gid);
  EXPECT_TRUE(testbmp::ReadFile(name) == Expected(*bmp, 256));
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveKeepsAccess, ::testing::Values(0600, 0640, 0644, 0664, 0755, 0400, 02775, 06755),
                         [](const auto& info) {
                           char octal[16];
                           std::snprintf(octal, sizeof octal, "Mode%o", static_cast<unsigned>(info.param));
                           return std::string(octal);
                         });

TEST(SaveTest, NewFileTakesTheUsualModeForNewFiles) {
  TempDir dir;
  const mode_t previous = umask(022);
  auto bmp = Composite();
  const bool saved = bmp->SaveToFile(dir / "out.bmp");
  umask(previous);
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(stat((dir / "out.bmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The new file is made beside the target: a save works into a folder on another file
// system than the current folder and the system's temporary folder.
TEST(SaveTest, WorksOnAnotherFileSystem) {
  TempDir dir;  // under the temporary folder
  const std::string other = "/dev/shm";
  struct stat a {}, b {};
  if (stat(dir.path().c_str(), &a) != 0 || stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
      access(other.c_str(), W_OK) != 0)
    GTEST_SKIP() << "no second file system here";
  std::string shm = other + "/mirelu-test-XXXXXX";
  ASSERT_NE(mkdtemp(shm.data()), nullptr);
  auto bmp = Composite();
  {
    // From a current folder on the other file system, save into each.
    TWorkingFolder in(shm);
    EXPECT_TRUE(bmp->SaveToFile(dir / "out.bmp")) << bmp->Message;
    EXPECT_TRUE(bmp->SaveToFile(dir / "out.bmp")) << bmp->Message;  // over an existing file
  }
  {
    TWorkingFolder in(dir.path());
    EXPECT_TRUE(bmp->SaveToFile(shm + "/out.bmp")) << bmp->Message;
    EXPECT_TRUE(bmp->SaveToFile(shm + "/out.bmp")) << bmp->Message;
  }
  EXPECT_TRUE(testbmp::ReadFile(dir / "out.bmp") == Expected(*bmp, 256));
  EXPECT_TRUE(testbmp::ReadFile(shm + "/out.bmp") == Expected(*bmp, 256));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(shm)) left.push_back(e.path().filename());
  std::filesystem::remove_all(shm);
  EXPECT_EQ(left, std::vector<std::string>{"out.bmp"});
}

// A save killed at any moment leaves the old file as it was and nothing else.
struct KillCase {
  const char* label;
  bool commit;  // killed after Write, before Commit; else inside the Write
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.label; }

class SaveKilled : public ::testing::TestWithParam<KillCase> {
 protected:
  TempDir dir;
};

TEST_P(SaveKilled, LeavesNoTemporaryFile) {
  const std::string name = dir / "out.bmp";
  const std::vector<uint8_t> old(3000, 0x5A);
  ASSERT_TRUE(testbmp::WriteFile(name, old));
  auto bmp = Composite();
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSafeSave save(name);
    if (!GetParam().commit) {
      // Killed by the file size limit part way through the bytes.
      rlimit small{64 * 1024, 64 * 1024};
      std::signal(SIGXFSZ, SIG_DFL);
      setrlimit(RLIMIT_FSIZE, &small);
    }
    bmp->WriteTo(save);
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam().commit ? SIGKILL : SIGXFSZ);
  EXPECT_TRUE(testbmp::ReadFile(name) == old);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Moments, SaveKilled,
                         ::testing::Values(KillCase{"InsideTheWrite", false}, KillCase{"BeforeTheCommit", true}),
                         [](const auto& info) { return std::string(info.param.label); });

#endif  // _WIN32

// --- several files saved as one ------------------------------------------------------

// Nothing is put in place until every file of the set is written; a set that is
// not committed leaves every target as it was and no temporary behind.
TEST(SaveSetTest, PutsEveryFileInPlaceOnlyAtCommit) {
  TempDir dir;
  const std::vector<uint8_t> old(3000, 0x5A);
  ASSERT_TRUE(testbmp::WriteFile(dir / "a.bmp", old));
  const std::vector<uint8_t> bytes = {1, 2, 3};
  const std::span<const uint8_t> parts[] = {bytes};
  {
    TSafeSaveSet set;
    ASSERT_TRUE(set.Add(dir / "a.bmp").Write(parts));
    EXPECT_FALSE(set.Add(dir / "missing/b.bmp").Write(parts));
  }  // a failed write: the caller never commits
  EXPECT_TRUE(testbmp::ReadFile(dir / "a.bmp") == old);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.bmp"});

  TSafeSaveSet set;
  ASSERT_TRUE(set.Add(dir / "a.bmp").Write(parts));
  ASSERT_TRUE(set.Add(dir / "b.bmp").Write(parts));
  EXPECT_TRUE(testbmp::ReadFile(dir / "a.bmp") == old);
  std::vector<std::string> names = dir.List();
#ifdef _WIN32
  // Windows names the new files, beside their targets, until they are put in place.
  std::erase_if(names, [](const std::string& name) { return name.starts_with(".mirelu-"); });
#endif
  EXPECT_EQ(names, std::vector<std::string>{"a.bmp"});
  ASSERT_TRUE(set.Commit());
  EXPECT_EQ(set.Failed(), nullptr);
  EXPECT_TRUE(testbmp::ReadFile(dir / "a.bmp") == bytes);
  EXPECT_TRUE(testbmp::ReadFile(dir / "b.bmp") == bytes);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

#ifndef _WIN32  // POSIX: permission bits and another user
// --- what this user may do ---------------------------------------------------------
//
// Run as an unprivileged user: a file this user may not write is never replaced,
// even where the folder would let it be; a writable file in a folder that takes no
// new file is written in place.

struct PermissionCase {
  const char* label;
  mode_t folderMode;      // the folder belongs to root (or to this user when not root)
  bool exists;            // the target exists before the save
  bool ownTarget;         // the target belongs to the unprivileged user, else to the folder's owner
  mode_t targetMode;
  bool saved;
  bool inPlace;           // the same file is written over (else a new file is renamed into place)
  size_t oldSize = 3000;  // of the target that exists
  bool flushed = true;    // the folder could be flushed after the rename
};
void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.label; }

class SavePermissions : public ::testing::TestWithParam<PermissionCase> {
 protected:
  TempDir dir;
};

TEST_P(SavePermissions, AsAnUnprivilegedUser) {
  const PermissionCase& c = GetParam();
  if (geteuid() != 0 && !c.ownTarget && c.exists) GTEST_SKIP() << "needs root to make a file of another user";
  const std::string folder = dir / "f";
  const std::string name = folder + "/out.bmp";
  const std::vector<uint8_t> old(c.oldSize, 0x5A);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  if (c.exists) {
    ASSERT_TRUE(testbmp::WriteFile(name, old));
    if (c.ownTarget) {
      ASSERT_EQ(chown(name.c_str(), unprivileged::User(), unprivileged::Group()), 0);
    }
    ASSERT_EQ(chmod(name.c_str(), c.targetMode), 0);
  }
  ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
  struct stat before {};
  const bool existed = stat(name.c_str(), &before) == 0;

  auto bmp = Composite();
  const std::string saved =
      name + (c.flushed ? "に保存しました。" : "に保存しましたが、まだディスクに書き込まれていないかもしれません。");
  const int result = unprivileged::Run([&] {
    const bool ok = bmp->SaveToFile(name);
    return bmp->Message == (ok ? saved : Failure(name)) ? (ok ? 0 : 1) : 2;
  });
  chmod(folder.c_str(), 0755);
  ASSERT_NE(result, unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
  ASSERT_NE(result, 2) << "wrong message";
  EXPECT_EQ(result, c.saved ? 0 : 1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  EXPECT_EQ(names, c.exists || c.saved ? std::vector<std::string>{"out.bmp"} : std::vector<std::string>{});
  if (c.saved) {
    EXPECT_TRUE(testbmp::ReadFile(name) == Expected(*bmp, 256));
  } else if (c.exists) {
    EXPECT_TRUE(testbmp::ReadFile(name) == old);
  }
  if (existed) {
    struct stat after {};
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, !c.saved || c.inPlace);
    EXPECT_EQ(after.st_mode & 07777, c.targetMode);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavePermissions,
    ::testing::Values(
        PermissionCase{"NewFile", 0777, false, true, 0, true, false},
        PermissionCase{"OwnWritableFile", 0777, true, true, 0644, true, false},
        PermissionCase{"OwnReadOnlyFile", 0777, true, true, 0444, false, false},
        // the folder would let the file be replaced, but the user may not write it
        PermissionCase{"OthersReadOnlyFile", 0777, true, false, 0644, false, false},
        PermissionCase{"OthersWritableFile", 0777, true, false, 0666, true, false},
        PermissionCase{"NewFileInReadOnlyFolder", 0555, false, true, 0, false, false},
        PermissionCase{"OwnFileInReadOnlyFolder", 0555, true, true, 0640, true, true},
        PermissionCase{"OthersWritableFileInReadOnlyFolder", 0555, true, false, 0666, true, true},
        PermissionCase{"ReadOnlyFileInReadOnlyFolder", 0555, true, true, 0444, false, false},
        // written over in place, the file loses its longer end and keeps its set-id bits
        PermissionCase{"LongerOwnFileInReadOnlyFolder", 0555, true, true, 0644, true, true, 300000},
        PermissionCase{"OwnSetIdFileInReadOnlyFolder", 0555, true, true, 06755, true, true},
        // the folder takes the file but may not be read, so it cannot be flushed
        PermissionCase{"NewFileInUnreadableFolder", 0333, false, true, 0, true, false, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

#endif  // _WIN32

}  // namespace
