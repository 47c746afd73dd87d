// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/fileio.h"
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

// A save removes the temporary files of this user in its folder whose process is
// gone, and nothing else.
TEST(SaveStaleTemporariesTest, RemovesThoseOfGoneProcessesOfThisUser) {
  TempDir dir;
  // A process that is gone, and one that lives while the save runs.
  std::fflush(nullptr);
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const pid_t alive = fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    pause();
    _exit(0);
  }
  const std::string g = std::to_string(gone), a = std::to_string(alive);
  const std::vector<std::string> removed = {".mirelu-" + g + "-0.tmp", ".mirelu-" + g + "-17.tmp"};
  std::vector<std::string> kept = {".mirelu-" + a + "-0.tmp",  ".mirelu-" + g + "-x.tmp",  ".mirelu-" + g + ".tmp",
                                   ".mirelu-" + g + "-0.tmp~", "mirelu-" + g + "-0.tmp",   ".mirelu--0.tmp",
                                   ".mirelu-" + g + "-0.TMP",  "out.bmp"};
  for (const auto& name : removed) ASSERT_TRUE(testbmp::WriteFile(dir / name, {1}));
  for (const auto& name : kept) ASSERT_TRUE(testbmp::WriteFile(dir / name, {1}));
  // A folder by that name, and another user's file.
  const std::string folder = ".mirelu-" + g + "-1.tmp";
  ASSERT_EQ(mkdir((dir / folder).c_str(), 0755), 0);
  kept.push_back(folder);
  if (geteuid() == 0) {
    const std::string others = ".mirelu-" + g + "-2.tmp";
    ASSERT_TRUE(MakeFile(dir / others, {1}, kNobody, 0644));
    kept.push_back(others);
  }

  const std::vector<uint8_t> bytes = Pattern(10, 1);
  const std::span<const uint8_t> parts[] = {bytes};
  const TSaveResult result = SaveFileSafely(dir / "out.bmp", parts);
  kill(alive, SIGKILL);
  waitpid(alive, nullptr, 0);
  EXPECT_EQ(result.Status, TSaveStatus::Saved);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(dir.List(), kept);
}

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
  const int watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
  if (watch < 0) GTEST_SKIP() << "cannot watch opens here";
  if (fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, dir.path().c_str()) != 0) {
    close(watch);
    GTEST_SKIP() << "cannot watch opens here";
  }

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
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    alignas(fanotify_event_metadata) char events[4096];
    ssize_t n = read(watch, events, sizeof events);
    for (auto* e = reinterpret_cast<fanotify_event_metadata*>(events); n > 0 && FAN_EVENT_OK(e, n);
         e = FAN_EVENT_NEXT(e, n)) {
      struct stat st {};
      if (e->fd >= 0 && fstat(e->fd, &st) == 0 && S_ISREG(st.st_mode)) opened.push_back(st.st_mode & 07777);
      const fanotify_response allow{e->fd, FAN_ALLOW};
      EXPECT_EQ(write(watch, &allow, sizeof allow), static_cast<ssize_t>(sizeof allow));
      if (e->fd >= 0) close(e->fd);
    }
  }
  close(watch);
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
