// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <linux/fs.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "tests/common/ChildText.h"
#include "tests/common/FailRenames.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"
#include "tests/common/Unprivileged.h"

namespace {

using unprivileged::kNobody;

// Bytes that differ from one seed to the next.
std::vector<uint8_t> Pattern(size_t Size, uint8_t Seed) {
  std::vector<uint8_t> bytes(Size);
  for (size_t i = 0; i < Size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + Seed);
  return bytes;
}

bool WriteBytes(TSafeSave& Save, const std::vector<uint8_t>& Bytes) {
  const std::span<const uint8_t> parts[] = {Bytes};
  return Save.Write(parts);
}

// The names in a folder that saves give their temporary files.
std::vector<std::string> Temporaries(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Folder))
    if (e.path().filename().string().starts_with(".mirelu-")) names.push_back(e.path().filename());
  return names;
}

// A file as a test finds it: its bytes and which file it is.
struct FileState {
  bool exists = false;
  std::vector<uint8_t> bytes;
  ino_t inode = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& Path) {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0) return {};
  return {true, testbmp::ReadFile(Path), st.st_ino};
}

bool MakeFile(const std::string& Path, const std::vector<uint8_t>& Bytes, uid_t Owner, mode_t Mode) {
  return testbmp::WriteFile(Path, Bytes) && chown(Path.c_str(), Owner, Owner) == 0 && chmod(Path.c_str(), Mode) == 0;
}

// Watches the opens of files in Folder, each of which then waits for an answer: -1
// where the system does not permit it.
int WatchOpens(const std::string& Folder) {
  const int watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
  if (watch >= 0 && fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, Folder.c_str()) != 0) {
    close(watch);
    return -1;
  }
  return watch;
}

// Lets each open in the watched folder go on once OnOpen has looked at the file being
// opened, until Child has exited; closes Watch and gives the child's wait status.
int AnswerOpens(int Watch, pid_t Child, const std::function<void(int Fd)>& OnOpen) {
  int status = 0;
  while (waitpid(Child, &status, WNOHANG) == 0) {
    pollfd ready{Watch, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    alignas(fanotify_event_metadata) char events[4096];
    ssize_t n = read(Watch, events, sizeof events);
    for (auto* e = reinterpret_cast<fanotify_event_metadata*>(events); n > 0 && FAN_EVENT_OK(e, n);
         e = FAN_EVENT_NEXT(e, n)) {
      if (e->fd >= 0) OnOpen(e->fd);
      const fanotify_response allow{e->fd, FAN_ALLOW};
      EXPECT_EQ(write(Watch, &allow, sizeof allow), static_cast<ssize_t>(sizeof allow));
      if (e->fd >= 0) close(e->fd);
    }
  }
  close(Watch);
  return status;
}

// ---------------------------------------------------------------- sets, all or none
//
// Run by an unprivileged user in a folder that everyone may write and only owners
// may clean (sticky, as /tmp): root's writable file there may be written but not
// replaced, so its rename fails after every file was written. A folder the user
// may not write holds a file the user owns, which is saved in place.

struct SetCase {
  const char* label;
  std::vector<std::string> saves;  // in the order they are added
  const char* failing;             // the save that fails, or nullptr
  int error;                       // its error number
  bool commit = true;              // false: the set goes without being committed
  rlim_t fileLimit = RLIM_INFINITY;
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.label; }

class SaveSetAllOrNone : public ::testing::TestWithParam<SetCase> {
 protected:
  // What each save writes: the in-place file more than the file size limit allows.
  static std::vector<uint8_t> NewBytes(const std::string& Name) {
    return Pattern(Name == "ro/inplace.bmp" ? 100000 : 10, static_cast<uint8_t>(Name.size()));
  }
  TempDir dir;
};

TEST_P(SaveSetAllOrNone, EveryTargetNewOrEveryTargetAsItWas) {
  const SetCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make the files of two users";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "shared").c_str(), 0777), 0);
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  ASSERT_EQ(mkdir((dir / "ro").c_str(), 0755), 0);
  ASSERT_TRUE(MakeFile(dir / "shared/own.bmp", Pattern(3000, 1), kNobody, 0644));
  ASSERT_TRUE(MakeFile(dir / "shared/root.bmp", Pattern(3000, 2), 0, 0666));
  ASSERT_TRUE(MakeFile(dir / "ro/inplace.bmp", Pattern(3000, 3), kNobody, 0644));
  ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
  const std::vector<std::string> names = {"shared/own.bmp", "shared/root.bmp", "ro/inplace.bmp", "shared/new.bmp"};
  std::map<std::string, FileState> before;
  for (const std::string& name : names) before[name] = StateOf(dir / name);

  const int result = unprivileged::Run([&] {
    if (c.fileLimit != RLIM_INFINITY) {
      IgnoreFileSizeSignal();
      const rlimit limit{c.fileLimit, c.fileLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 20;
    }
    TSafeSaveSet set;
    for (const std::string& name : c.saves) {
      TSafeSave& save = set.Add(dir / name);
      if (!WriteBytes(save, NewBytes(name))) return 21;
      if (save.InPlace() != (name == "ro/inplace.bmp")) return 22;
    }
    if (!c.commit) return 0;
    const bool committed = set.Commit();
    if (c.failing == nullptr) return committed ? 0 : 23;
    if (committed || set.Failed() == nullptr) return 24;
    if (set.Failed()->Target() != dir / c.failing) return 25;
    return set.Failed()->Result().Errno == c.error ? 0 : 26;
  });
  ASSERT_NE(result, unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
  EXPECT_EQ(result, 0);
  const bool allNew = c.commit && c.failing == nullptr;
  for (const std::string& name : names) {
    const bool saved = allNew && std::find(c.saves.begin(), c.saves.end(), name) != c.saves.end();
    const FileState now = StateOf(dir / name);
    if (saved) {
      EXPECT_EQ(now.bytes, NewBytes(name)) << name;
    } else {
      EXPECT_TRUE(now == before[name]) << name << " is not the file it was";
    }
  }
  EXPECT_EQ(Temporaries(dir / "shared"), std::vector<std::string>{});
  chmod((dir / "ro").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSetAllOrNone,
    ::testing::Values(
        SetCase{"AllSaved", {"shared/new.bmp", "shared/own.bmp", "ro/inplace.bmp"}, nullptr, 0},
        // the files renamed before the failing one are put back
        SetCase{"RenameFailsLast", {"shared/new.bmp", "shared/own.bmp", "shared/root.bmp"}, "shared/root.bmp", EPERM},
        SetCase{"RenameFailsFirst", {"shared/root.bmp", "shared/own.bmp", "shared/new.bmp"}, "shared/root.bmp", EPERM},
        // an in-place file cannot be put back: it is written only once every rename succeeded
        SetCase{"InPlaceWaitsForTheRenames",
                {"ro/inplace.bmp", "shared/own.bmp", "shared/root.bmp"},
                "shared/root.bmp",
                EPERM},
        SetCase{"InPlaceHasNoRoom",
                {"shared/own.bmp", "shared/new.bmp", "ro/inplace.bmp"},
                "ro/inplace.bmp",
                EFBIG,
                true,
                64 * 1024},
        SetCase{"NeverCommitted", {"shared/own.bmp", "ro/inplace.bmp"}, nullptr, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Two saves of one file in a set that fails are put back last first, so that the
// file is the one it was.
TEST(SaveSetTest, TwoSavesOfOneFileArePutBackInTurn) {
  TempDir dir;
  const std::string name = dir / "a.bmp";
  ASSERT_TRUE(testbmp::WriteFile(name, Pattern(100, 1)));
  ASSERT_TRUE(testbmp::WriteFile(dir / "b.bmp", Pattern(100, 2)));
  const FileState before = StateOf(name);
  TSafeSaveSet set;
  ASSERT_TRUE(WriteBytes(set.Add(name), Pattern(100, 3)));
  ASSERT_TRUE(WriteBytes(set.Add(name), Pattern(100, 4)));
  ASSERT_TRUE(WriteBytes(set.Add(dir / "b.bmp"), Pattern(100, 5)));
  // The last rename fails: b.bmp has become a folder.
  std::filesystem::remove(dir / "b.bmp");
  std::filesystem::create_directory(dir / "b.bmp");
  EXPECT_FALSE(set.Commit());
  ASSERT_NE(set.Failed(), nullptr);
  EXPECT_EQ(set.Failed()->Target(), dir / "b.bmp");
  EXPECT_EQ(set.Failed()->Result().Errno, EISDIR);
  EXPECT_TRUE(StateOf(name) == before);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

// A folder put in an output's place at the last moment, while the commit holds the
// old file it looked at (here: at the moment it opens it), is not moved aside under
// a hidden name: it stays where it was with what it holds, the output is not
// written, and no other target changes.
TEST(SaveSetTest, FolderPutInTheTargetsPlaceDuringTheCommitStays) {
  TempDir dir;
  ASSERT_TRUE(testbmp::WriteFile(dir / "a.bmp", Pattern(100, 1)));
  ASSERT_TRUE(testbmp::WriteFile(dir / "b.bmp", Pattern(100, 2)));
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_TRUE(testbmp::WriteFile(dir / "folder/inside.txt", {7}));
  const FileState b = StateOf(dir / "b.bmp");
  struct stat a {};
  ASSERT_EQ(stat((dir / "a.bmp").c_str(), &a), 0);
  const int watch = WatchOpens(dir.path());
  if (watch < 0) GTEST_SKIP() << "cannot watch opens here";

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSafeSaveSet set;
    if (!WriteBytes(set.Add(dir / "a.bmp"), Pattern(100, 3)) || !WriteBytes(set.Add(dir / "b.bmp"), Pattern(100, 4)))
      _exit(60);
    if (set.Commit()) _exit(61);
    if (set.Failed() == nullptr || set.Failed()->Target() != dir / "a.bmp") _exit(62);
    if (set.Failed()->Result().Errno != EISDIR) _exit(63);
    _exit(set.Saves()[0]->TargetIsNew() || set.Saves()[1]->TargetIsNew() ? 64 : 0);
  }
  // When the save opens the old a.bmp, the folder takes its name.
  bool swapped = false;
  const int status = AnswerOpens(watch, child, [&](int fd) {
    struct stat st {};
    if (!swapped && fstat(fd, &st) == 0 && st.st_ino == a.st_ino && st.st_dev == a.st_dev)
      swapped = unlink((dir / "a.bmp").c_str()) == 0 && rename((dir / "folder").c_str(), (dir / "a.bmp").c_str()) == 0;
  });
  ASSERT_TRUE(swapped) << "the save never opened the old a.bmp";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "61: committed, 62/63: another failure, 64: a target said to be new";
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a.bmp"));
  EXPECT_EQ(testbmp::ReadFile(dir / "a.bmp/inside.txt"), std::vector<uint8_t>{7});
  EXPECT_TRUE(StateOf(dir / "b.bmp") == b);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

// ---------------------------------------------------------------- links in shared folders
//
// A link is followed only where the system's protection of links in shared folders
// would follow it. Run as root, the user such links are laid for.

struct LinkCase {
  const char* label;
  mode_t folderMode;  // the folder holding the link
  uid_t folderOwner;
  uid_t linkOwner;
  bool dangling;  // the link points to a file that does not exist
  bool followed;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }

class SaveThroughSharedLink : public ::testing::TestWithParam<LinkCase> {
 protected:
  TempDir dir;
  // Relative links are read from the folder they are in, never from the current one.
  TWorkingFolder in{dir.path()};
};

TEST_P(SaveThroughSharedLink, FollowsOnlyWhereTheSystemWould) {
  const LinkCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to lay another user's link";
  const std::vector<uint8_t> old = Pattern(3000, 1);
  ASSERT_TRUE(testbmp::WriteFile(dir / "victim.bmp", old));
  ASSERT_EQ(mkdir((dir / "shared").c_str(), 0755), 0);
  const std::string link = dir / "shared/link.bmp";
  const std::string destination = c.dangling ? "../absent.bmp" : "../victim.bmp";
  ASSERT_EQ(symlink(destination.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
  ASSERT_EQ(chown((dir / "shared").c_str(), c.folderOwner, c.folderOwner), 0);
  ASSERT_EQ(chmod((dir / "shared").c_str(), c.folderMode), 0);

  const std::vector<uint8_t> bytes = Pattern(500, 2);
  const std::span<const uint8_t> parts[] = {bytes};
  const TSaveResult result = SaveFileSafely(link, parts);
  EXPECT_EQ(result.Status, c.followed ? TSaveStatus::Saved : TSaveStatus::LinkRefused);
  const std::string replaced = c.dangling ? "absent.bmp" : "victim.bmp";
  if (c.followed) {
    EXPECT_EQ(testbmp::ReadFile(dir / replaced), bytes);
  } else {
    EXPECT_EQ(testbmp::ReadFile(dir / "victim.bmp"), old);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.bmp"));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(Temporaries(dir / "shared"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveThroughSharedLink,
    ::testing::Values(LinkCase{"OthersLinkInStickyFolder", 01777, 0, kNobody, false, false},
                      LinkCase{"OthersDanglingLinkInStickyFolder", 01777, 0, kNobody, true, false},
                      LinkCase{"OwnLinkInStickyFolder", 01777, 0, 0, false, true},
                      LinkCase{"OwnDanglingLinkInStickyFolder", 01777, 0, 0, true, true},
                      LinkCase{"FolderOwnersLinkInStickyFolder", 01777, kNobody, kNobody, false, true},
                      LinkCase{"OthersLinkInFolderAllMayWrite", 0777, 0, kNobody, false, true},
                      LinkCase{"OthersLinkInStickyFolderOthersMayNotWrite", 01775, 0, kNobody, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

// The rule holds for every link on the way, not only the first.
TEST(SaveThroughSharedLinkTest, ChainThroughAStickyFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to lay another user's link";
  TempDir dir;
  TWorkingFolder in(dir.path());
  ASSERT_TRUE(testbmp::WriteFile(dir / "victim.bmp", Pattern(10, 1)));
  ASSERT_EQ(mkdir((dir / "shared").c_str(), 01777), 0);
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  ASSERT_EQ(symlink("../victim.bmp", (dir / "shared/hop.bmp").c_str()), 0);
  ASSERT_EQ(lchown((dir / "shared/hop.bmp").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(symlink("shared/hop.bmp", (dir / "out.bmp").c_str()), 0);
  const std::vector<uint8_t> bytes = Pattern(10, 2);
  const std::span<const uint8_t> parts[] = {bytes};
  EXPECT_EQ(SaveFileSafely(dir / "out.bmp", parts).Status, TSaveStatus::LinkRefused);
  EXPECT_EQ(testbmp::ReadFile(dir / "victim.bmp"), Pattern(10, 1));
}

// ---------------------------------------------------------------- in place, without room

// A file written in place is left untouched when the disk has no room for the new
// bytes: the room is reserved before the first byte is written.
struct RoomCase {
  const char* label;
  bool smallDisk;  // a small file system of its own, else the file size limit
  int error;
};
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.label; }

class SaveInPlaceWithoutRoom : public ::testing::TestWithParam<RoomCase> {};

// In a child: a file system of Bytes at Folder that only this child and its own
// children see. False where the system does not permit it.
bool MountSmallDisk(const std::string& Folder, size_t Bytes) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(Bytes) + ",mode=0755";
  return mount("mirelu-test", Folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

constexpr int kNotPermitted = 99;

TEST_P(SaveInPlaceWithoutRoom, LeavesTheFileUntouched) {
  const RoomCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a folder the user may not write";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string disk = dir / "disk";
  ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
  const std::vector<uint8_t> old = Pattern(3000, 1);
  const std::vector<uint8_t> bytes = Pattern(200000, 2);

  // The child sets up the disk and the files, then saves as the unprivileged user.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (c.smallDisk && !MountSmallDisk(disk, 64 * 1024)) _exit(kNotPermitted);
    const std::string folder = disk + "/ro";
    const std::string name = folder + "/out.bmp";
    if (mkdir(folder.c_str(), 0755) != 0 || !MakeFile(name, old, kNobody, 0644) || chmod(folder.c_str(), 0555) != 0)
      _exit(30);
    struct stat before {};
    stat(name.c_str(), &before);
    const int saved = unprivileged::Run([&] {
      if (!c.smallDisk) {
        IgnoreFileSizeSignal();
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 31;
      }
      TSafeSave save(name);
      if (!WriteBytes(save, bytes) || !save.InPlace()) return 32;
      if (save.Commit()) return 33;
      return save.Result().Errno == c.error ? 0 : 34;
    });
    struct stat after {};
    stat(name.c_str(), &after);
    if (saved != 0) _exit(saved);
    _exit(testbmp::ReadFile(name) == old && after.st_size == before.st_size ? 0 : 35);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNotPermitted) GTEST_SKIP() << "no file system of its own here";
  ASSERT_NE(WEXITSTATUS(status), unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "32: not in place, 33: saved, 34: another error, 35: the file changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveInPlaceWithoutRoom,
                         ::testing::Values(RoomCase{"FileSizeLimit", false, EFBIG},
                                           RoomCase{"FullDisk", true, ENOSPC}),
                         [](const auto& info) { return std::string(info.param.label); });

// The file size limit refuses a file past it, not one that reaches it exactly.
TEST(SaveInPlaceTest, FileOfExactlyTheSizeLimitIsSaved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a folder the user may not write";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "ro").c_str(), 0755), 0);
  const std::string name = dir / "ro/out.bmp";
  constexpr rlim_t kLimit = 64 * 1024;
  for (const size_t size : {size_t{kLimit}, size_t{kLimit + 1}}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(MakeFile(name, Pattern(3000, 1), kNobody, 0644));
    ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
    const int result = unprivileged::Run([&] {
      IgnoreFileSizeSignal();
      const rlimit limit{kLimit, kLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 70;
      TSafeSave save(name);
      if (!WriteBytes(save, Pattern(size, 2)) || !save.InPlace()) return 71;
      if (size <= kLimit) return save.Commit() && save.Result().Status == TSaveStatus::Saved ? 0 : 72;
      return !save.Commit() && save.Result().Errno == EFBIG ? 0 : 73;
    });
    ASSERT_NE(result, unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
    EXPECT_EQ(result, 0) << "71: not in place, 72: refused, 73: not refused";
    EXPECT_EQ(testbmp::ReadFile(name), size <= kLimit ? Pattern(size, 2) : Pattern(3000, 1));
    ASSERT_EQ(chmod((dir / "ro").c_str(), 0755), 0);
  }
}

// A folder that takes no new file because it may not change (immutable) refuses with
// EPERM, not EACCES: the file there is saved in place all the same.
TEST(SaveInPlaceTest, ImmutableFolderTakesTheBytesInPlace) {
  TempDir dir;
  const std::string folder = dir / "frozen";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_TRUE(testbmp::WriteFile(folder + "/out.bmp", Pattern(3000, 1)));
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    close(fd);
    GTEST_SKIP() << "no file flags here";
  }
  int frozen = flags | FS_IMMUTABLE_FL;
  if (ioctl(fd, FS_IOC_SETFLAGS, &frozen) != 0) {
    close(fd);
    GTEST_SKIP() << "cannot make a folder immutable here (needs root)";
  }
  TSafeSave save(folder + "/out.bmp");
  const bool written = WriteBytes(save, Pattern(5000, 2));
  const bool inPlace = save.InPlace();
  const bool committed = written && save.Commit();
  ioctl(fd, FS_IOC_SETFLAGS, &flags);
  close(fd);
  EXPECT_TRUE(written) << std::strerror(save.Result().Errno);
  EXPECT_TRUE(inPlace);
  EXPECT_TRUE(committed);
  EXPECT_EQ(testbmp::ReadFile(folder + "/out.bmp"), Pattern(5000, 2));
}

// ---------------------------------------------------------------- a folder that cannot be flushed
//
// A folder the user may write but not read takes the new file, but cannot be
// opened to flush it: the file is saved, though it may not be on the disk yet.

TEST(SaveNotFlushedTest, IsSavedButSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make folders of another user";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(chmod((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((dir / "blind").c_str(), 0333), 0);
  ASSERT_EQ(chmod((dir / "blind").c_str(), 0333), 0);
  ASSERT_TRUE(MakeFile(dir / "blind/b.bmp", Pattern(10, 1), kNobody, 0644));
  const int result = unprivileged::Run([&] {
    TSafeSave alone(dir / "blind/a.bmp");
    if (!WriteBytes(alone, Pattern(10, 2)) || !alone.Commit()) return 40;
    if (alone.Result().Status != TSaveStatus::NotFlushed || alone.Result().Errno != EACCES) return 41;
    if (!alone.Result().Saved()) return 42;
    TSafeSaveSet set;
    if (!WriteBytes(set.Add(dir / "open/c.bmp"), Pattern(10, 3))) return 43;
    if (!WriteBytes(set.Add(dir / "blind/b.bmp"), Pattern(10, 4))) return 44;
    if (!set.Commit()) return 45;
    if (set.Saves()[0]->Result().Status != TSaveStatus::Saved) return 46;
    return set.Saves()[1]->Result().Status == TSaveStatus::NotFlushed ? 0 : 47;
  });
  ASSERT_NE(result, unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(testbmp::ReadFile(dir / "blind/a.bmp"), Pattern(10, 2));
  EXPECT_EQ(testbmp::ReadFile(dir / "open/c.bmp"), Pattern(10, 3));
  EXPECT_EQ(testbmp::ReadFile(dir / "blind/b.bmp"), Pattern(10, 4));
  EXPECT_EQ(Temporaries(dir / "blind"), std::vector<std::string>{});
}

// ---------------------------------------------------------------- temporary files left by a kill

// A save removes the temporary files of this user in its folder that nobody holds,
// and nothing else: not a file that a live save holds locked (whichever process,
// whichever namespace), not an old file kept after a failed put-back, and no other
// name.
TEST(SaveStaleTemporariesTest, RemovesOnlyThoseThatNobodyHolds) {
  TempDir dir;
  const std::vector<std::string> removed = {".mirelu-Abcdefgh1234.tmp", ".mirelu-000000000000.tmp"};
  std::vector<std::string> kept = {
      ".mirelu-Heldbysave00.tmp",   // locked by a live save
      ".mirelu-Abcdefgh123.tmp",    // one letter short
      ".mirelu-Abcdefgh12345.tmp",  // one letter over
      ".mirelu-Abcdefgh-234.tmp",   // not a letter
      ".mirelu-Abcdefgh1234.tmp~", "mirelu-Abcdefgh1234.tmp", ".mirelu-Abcdefgh1234.TMP",
      "out.bmp.old-Abc123",  // an old file kept after a failed put-back
      "out.bmp"};
  for (const auto& name : removed) ASSERT_TRUE(testbmp::WriteFile(dir / name, {1}));
  for (const auto& name : kept) ASSERT_TRUE(testbmp::WriteFile(dir / name, {1}));
  // A folder by such a name, and another user's file.
  const std::string folder = ".mirelu-Folder000000.tmp";
  ASSERT_EQ(mkdir((dir / folder).c_str(), 0755), 0);
  kept.push_back(folder);
  if (geteuid() == 0) {
    const std::string others = ".mirelu-Otheruser000.tmp";
    ASSERT_TRUE(MakeFile(dir / others, {1}, kNobody, 0644));
    kept.push_back(others);
  }
  const int held = open((dir / ".mirelu-Heldbysave00.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  const std::vector<uint8_t> bytes = Pattern(10, 1);
  const std::span<const uint8_t> parts[] = {bytes};
  const TSaveResult result = SaveFileSafely(dir / "out.bmp", parts);
  close(held);
  EXPECT_EQ(result.Status, TSaveStatus::Saved);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(dir.List(), kept);
}

// ---------------------------------------------------------------- a system that refuses to put back

// Every rename fails (the file system has begun to fail) while names can still
// change places: a set of three existing files gets two of them in place before the
// third fails, and neither can be put back. Each old file is kept beside its target
// under a name that the next save's sweep leaves alone, and the set says which
// targets hold new files. Where no second name can be made either, the old file
// stays under its hidden name, the only copy of it: it is not removed.
class SaveSetPutBackFails : public ::testing::TestWithParam<bool> {};

TEST_P(SaveSetPutBackFails, OldFilesAreKept) {
  const bool noSecondNames = GetParam();
  TempDir dir;
  const std::vector<std::string> names = {"a.bmp", "b.bmp", "c.bmp"};
  for (size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(testbmp::WriteFile(dir / names[i], Pattern(100, static_cast<uint8_t>(i))));
  const childtext::TResult child = childtext::Run([&](std::string& Report) {
    // Without links, a new file must have its name from the start: /proc is hidden.
    if (noSecondNames && (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                          mount("mirelu-test", "/proc", "tmpfs", 0, "size=4k") != 0))
      return kNotPermitted;
    if (!failrenames::Install(noSecondNames)) return kNotPermitted;
    TSafeSaveSet set;
    for (size_t i = 0; i < names.size(); ++i)
      if (!WriteBytes(set.Add(dir / names[i]), Pattern(100, static_cast<uint8_t>(10 + i)))) return 50;
    if (set.Commit()) return 51;
    if (set.Failed() != set.Saves()[2].get() || set.Failed()->Result().Errno != EIO) return 52;
    // What the set says of each: new or not, and where the old bytes are.
    for (const auto& save : set.Saves()) Report += (save->TargetIsNew() ? "new " : "old ") + save->KeptOld() + "\n";
    return 0;
  });
  if (child.Exit == kNotPermitted) GTEST_SKIP() << "cannot make renames fail (or hide /proc) here";
  ASSERT_EQ(child.Exit, 0) << "51: committed, 52: another failure";
  std::string report = child.Text;

  std::vector<std::string> keptNames;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string line = report.substr(0, report.find('\n'));
    report.erase(0, line.size() + 1);
    if (names[i] == "c.bmp") {
      EXPECT_EQ(line, "old ");
      continue;
    }
    // "new DIR/a.bmp.old-XXXXXX" beside the target, or "new DIR/.mirelu-XXXXXXXXXXXX.tmp",
    // with the old bytes.
    const std::string prefix = "new " + (noSecondNames ? dir / ".mirelu-" : dir / names[i] + ".old-");
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    EXPECT_EQ(line.size(), prefix.size() + (noSecondNames ? 12 + 4 : 6)) << line;
    const std::string kept = line.substr(4);
    keptNames.push_back(std::filesystem::path(kept).filename());
    EXPECT_EQ(testbmp::ReadFile(kept), Pattern(100, static_cast<uint8_t>(i)));
    EXPECT_EQ(testbmp::ReadFile(dir / names[i]), Pattern(100, static_cast<uint8_t>(10 + i)));
  }
  EXPECT_EQ(testbmp::ReadFile(dir / "c.bmp"), Pattern(100, 2));
  std::vector<std::string> expected = {"a.bmp", "b.bmp", "c.bmp"};
  expected.insert(expected.end(), keptNames.begin(), keptNames.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
  if (noSecondNames) return;
  // The next save into the folder leaves the kept files alone.
  const std::vector<uint8_t> bytes = Pattern(10, 1);
  const std::span<const uint8_t> parts[] = {bytes};
  EXPECT_EQ(SaveFileSafely(dir / "d.bmp", parts).Status, TSaveStatus::Saved);
  expected.push_back("d.bmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveSetPutBackFails, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoSecondNames" : "BesideTheTarget"; });

// ---------------------------------------------------------------- named temporary files
//
// Where the new file must have a name from the start (here: /proc is hidden, so an
// unnamed file could not be given one), nobody else may open it while it holds an
// existing file's bytes. The folder is watched so that the save waits at the very
// moment its temporary file is opened, and the file's mode is looked at then.

TEST(SaveTemporaryModeTest, NamedTemporaryIsOnlyThisUsers) {
  TempDir dir;
  const std::string name = dir / "secret.bmp";
  ASSERT_TRUE(testbmp::WriteFile(name, Pattern(3000, 1)));
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  const int watch = WatchOpens(dir.path());
  if (watch < 0) GTEST_SKIP() << "cannot watch opens here";

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("mirelu-test", "/proc", "tmpfs", 0, "size=4k") != 0)
      _exit(kNotPermitted);
    umask(022);
    const std::vector<uint8_t> bytes = Pattern(3000, 2);
    const std::span<const uint8_t> parts[] = {bytes};
    _exit(SaveFileSafely(name, parts).Status == TSaveStatus::Saved ? 0 : 1);
  }
  // The modes of the regular files opened in the folder, at the moment they are opened.
  std::vector<mode_t> opened;
  const int status = AnswerOpens(watch, child, [&](int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) opened.push_back(st.st_mode & 07777);
  });
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNotPermitted) GTEST_SKIP() << "cannot hide /proc here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(opened.size(), 1u) << "the save opens its temporary file, and no other file";
  EXPECT_EQ(opened[0], 0600u);
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(testbmp::ReadFile(name), Pattern(3000, 2));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"secret.bmp"});
}

}  // namespace
