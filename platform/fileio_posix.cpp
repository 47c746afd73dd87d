// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileio.h"
#include "platform/fileio_os.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// How often a save looks for an unused temporary name before it gives up.
constexpr int kTempNameAttempts = 100;
// writev takes at most this many pieces at a time (IOV_MAX is at least 16).
constexpr size_t kMaxPartsPerWrite = 16;
// How many symbolic links a save follows before it gives up (the system's own limit).
constexpr int kMaxLinkHops = 40;
// The read that looks past the bytes a file was said to hold, and the least a buffer
// then grows by (a pipe's or a growing file's further bytes).
constexpr size_t kProbeBytes = 4096;
constexpr size_t kMinGrowth = 64 * 1024;

// The names of named temporary files and of the second names of replaced files:
// ".mirelu-" and random letters and digits, as many as make a name nobody guesses.
constexpr std::string_view kTempPrefix = ".mirelu-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kTempTokenLength = 12;
// The name an old file is kept under when it cannot be put back: the target's name
// and this, with random letters, a name that the sweep of temporary files never takes.
constexpr std::string_view kKeptInfix = ".old-";
constexpr size_t kKeptTokenLength = 6;

// Closes a descriptor when it goes out of scope.
class TFd {
 public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

// Writes every byte of the pieces, in order; false with errno set on a failed write.
bool WriteAll(int fd, TByteParts parts) {
  std::vector<iovec> pending;
  for (std::span<const uint8_t> part : parts)
    if (!part.empty()) pending.push_back({const_cast<uint8_t*>(part.data()), part.size()});
  std::span<iovec> rest(pending);
  while (!rest.empty()) {
    const size_t count = rest.size() < kMaxPartsPerWrite ? rest.size() : kMaxPartsPerWrite;
    ssize_t n = writev(fd, rest.data(), static_cast<int>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    auto done = static_cast<size_t>(n);
    while (!rest.empty() && done >= rest.front().iov_len) {
      done -= rest.front().iov_len;
      rest = rest.subspan(1);
    }
    if (!rest.empty()) {
      rest.front().iov_base = static_cast<uint8_t*>(rest.front().iov_base) + done;
      rest.front().iov_len -= done;
    }
  }
  return true;
}

// The folder part of a path, with its trailing "/", or "" for a bare name.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the system's protection of links in shared folders lets this process
// follow the link at Path: not when its folder is sticky and writable by everyone,
// unless the link belongs to this user or to the folder's owner. False with errno
// set when the folder cannot be looked at.
bool MayFollow(const std::string& path, const struct stat& link, bool& allowed) {
  allowed = link.st_uid == geteuid();
  if (allowed) return true;
  const std::string folderName = FolderOf(path);
  struct stat folder {};
  if (stat(folderName.empty() ? "." : folderName.c_str(), &folder) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  allowed = (folder.st_mode & kShared) != kShared || folder.st_uid == link.st_uid;
  return true;
}

enum class TFollow : uint8_t { Followed, Refused, Failed };

// Path with the symbolic links of its last component followed, so that the file a
// link points to is the one replaced; a path that does not exist is kept as it is.
// Failed (errno set) for a loop of links or a path that cannot be looked at.
TFollow FollowLinks(const std::string& path, std::string& followed) {
  followed = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(followed.c_str(), &st) != 0) return errno == ENOENT ? TFollow::Followed : TFollow::Failed;
    if (!S_ISLNK(st.st_mode)) return TFollow::Followed;
    bool allowed = false;
    if (!MayFollow(followed, st, allowed)) return TFollow::Failed;
    if (!allowed) return TFollow::Refused;
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(followed.c_str(), link.data(), link.size());
    if (n < 0) return TFollow::Failed;
    if (static_cast<size_t>(n) == link.size()) {  // the link changed while it was read
      errno = EAGAIN;
      return TFollow::Failed;
    }
    const std::string destination(link.data(), static_cast<size_t>(n));
    followed = !destination.empty() && destination.front() == '/' ? destination : FolderOf(followed) + destination;
  }
  errno = ELOOP;
  return TFollow::Failed;
}

// Flushes an open file or folder to the disk.
bool Sync(int fd) {
  int r;
  do r = fsync(fd);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool SyncFolder(const std::string& folder) {
  TFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.Get() >= 0 && Sync(fd.Get());
}

// Closes fd, reporting a failure (a file system may report a failed write only here).
bool Close(int fd) { return close(fd) == 0 || errno == EINTR; }

// Random letters and digits for a name that no other process can guess, so that
// nobody can take the name before a save does.
std::string RandomToken(size_t Length) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<uint8_t> random(Length);
  size_t got = 0;
  while (got < Length) {
    const ssize_t n = getrandom(random.data() + got, Length - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No random source: the clock, the process and a counter still differ from
      // one name to the next, and creation retries past a taken name.
      static std::atomic<uint64_t> serial{0};
      uint64_t mix = static_cast<uint64_t>(clock()) ^ (static_cast<uint64_t>(getpid()) << 32) ^ (serial++ * 0x9E3779B97F4A7C15u);
      for (; got < Length; ++got, mix = mix * 6364136223846793005u + 1442695040888963407u)
        random[got] = static_cast<uint8_t>(mix >> 56);
    }
  }
  std::string token(Length, ' ');
  for (size_t i = 0; i < Length; ++i) token[i] = kAlphabet[random[i] % kAlphabet.size()];
  return token;
}

// Folder joined with a name.
std::string InFolder(const std::string& folder, std::string_view name) {
  const std::string separator = !folder.empty() && folder.back() == '/' ? "" : "/";
  return folder + separator + std::string(name);
}

// A name for a temporary file in the folder: ".mirelu-" with random letters.
std::string TemporaryName(const std::string& folder) {
  return InFolder(folder, std::string(kTempPrefix) + RandomToken(kTempTokenLength) + std::string(kTempSuffix));
}

// Whether Name is one that TemporaryName gives.
bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempTokenLength + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
      !name.ends_with(kTempSuffix))
    return false;
  const std::string_view token = name.substr(kTempPrefix.size(), kTempTokenLength);
  return std::all_of(token.begin(), token.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// Locks the open file for as long as this process holds it open, so that another
// save's sweep leaves it alone: a lock belongs to the file itself and is seen from
// every process, also from a container that shares the folder and sees no process
// of this one. False only when another process holds it (a sweep that is about to
// remove it); a file system without locks keeps every such file.
bool HoldLocked(int fd) {
  int r;
  do r = flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r == 0 || errno != EWOULDBLOCK;
}

// A second descriptor of an open file that keeps its lock after fd is closed, or -1.
int KeepLock(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

// Opens the regular file at Path to hold it locked: -1 with errno set when it cannot
// be opened (ENOENT when there is none), and EISDIR or EEXIST when Path is not a
// regular file.
int OpenLocked(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A file its owner may only write.
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) errno = EEXIST;  // a link took the file's place
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
    close(fd);
    errno = error;
    return -1;
  }
  HoldLocked(fd);
  return fd;
}

void CloseLock(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files that saves of this user left in the folder when their
// process was killed: a save holds each of its temporary files locked while it
// lives, so one that nobody holds is stale. (A new file is made before it can be
// locked: its save makes sure that it still has its name once it is locked.) Own is
// the name of the calling save's own file, which it need not look at.
void RemoveStaleTemporaries(const std::string& folder, std::string_view own) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // a folder this user may not list keeps them
  DIR* entries = fdopendir(fd);
  if (entries == nullptr) {
    close(fd);
    return;
  }
  const uid_t me = geteuid();
  while (const dirent* entry = readdir(entries)) {
    if (!IsTemporaryName(entry->d_name) || entry->d_name == own) continue;
    struct stat st {};
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
    int file = openat(fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0 && errno == EACCES) file = openat(fd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) continue;
    struct stat opened {};
    // Only a file that nobody holds, and that is still the one looked at, goes.
    if (fstat(file, &opened) == 0 && SameFile(opened, st) && flock(file, LOCK_EX | LOCK_NB) == 0)
      unlinkat(fd, entry->d_name, 0);
    close(file);
  }
  closedir(entries);
}

// Gives the new file the permission bits of the file it replaces, and its owner and
// group where this process may (a user may set the group to one of their own).
void TakeOverAccess(int fd, const struct stat& old) {
  struct stat now {};
  if (fstat(fd, &now) != 0) return;
  bool ownerKept = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  if (!ownerKept) ownerKept = fchown(fd, old.st_uid, old.st_gid) == 0;
  // Failing that, a user may still give it the old group when it is one of theirs.
  if (!ownerKept && now.st_gid != old.st_gid) ownerKept = fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  // Set after the owner, since a change of owner clears the set-id bits.
  fchmod(fd, old.st_mode & 07777);
}

// Makes sure the disk has room for the first Size bytes of the open file before any
// of them is written, without changing what the file holds or its size: the blocks
// are reserved past its end. False with errno set when there is no room, or when
// the file must grow and its file system cannot reserve blocks.
bool ReserveRoom(int fd, off_t size, off_t oldSize) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    errno = EFBIG;
    return false;
  }
  if (size == 0) return true;
  int r;
  do r = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
  while (r != 0 && errno == EINTR);
  // Writing over the blocks a file already has takes no new ones.
  return r == 0 || (errno == EOPNOTSUPP && size <= oldSize);
}

// Reads from fd into Bytes, at most MaxBytes: the SizeHint bytes the file was said to
// hold straight into place, then one read that confirms the end; only a file that
// goes on (a pipe, a file that grew) is read on in growing steps.
TReadResult ReadAll(int fd, size_t SizeHint, size_t MaxBytes, TFileBytes& Bytes) {
  Bytes.resize(std::min(SizeHint, MaxBytes));
  size_t done = 0;
  while (true) {
    while (done < Bytes.size()) {
      const ssize_t n = read(fd, Bytes.data() + done, Bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Bytes.resize(done);
        return n < 0 ? TReadResult{TReadStatus::ReadError, errno, false} : TReadResult{};
      }
      done += static_cast<size_t>(n);
    }
    // Full: does the file go on?
    uint8_t probe[kProbeBytes];
    const size_t room = MaxBytes - done;
    ssize_t n;
    do n = read(fd, probe, std::max<size_t>(1, std::min(room, sizeof probe)));
    while (n < 0 && errno == EINTR);
    if (room == 0) return {TReadStatus::Read, 0, n > 0};
    if (n < 0) return {TReadStatus::ReadError, errno, false};
    if (n == 0) return {};
    const auto got = static_cast<size_t>(n);
    Bytes.resize(std::min(MaxBytes, std::max(done * 2, done + got + kMinGrowth)));
    std::memcpy(Bytes.data() + done, probe, got);
    done += got;
  }
}

}  // namespace

int FlushFolder(const std::string& Folder) { return SyncFolder(Folder) ? 0 : errno; }

TReadResult ReadFileBytes(const std::string& Path, size_t MaxBytes, TFileBytes& Bytes) {
  Bytes.clear();
  // Non-blocking, so that a FIFO does not wait for a writer; only a regular file is read.
  TFd fd(open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return {TReadStatus::CannotOpen, errno, false};
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return {TReadStatus::CannotOpen, errno, false};
  if (!S_ISREG(st.st_mode)) return {TReadStatus::NotAFile, 0, false};
  // The size is a hint: the file may grow or shrink while it is read.
  return ReadAll(fd.Get(), static_cast<size_t>(st.st_size > 0 ? st.st_size : 0), MaxBytes, Bytes);
}

TReadResult ReadInputBytes(const std::string& Path, size_t MaxBytes, TFileBytes& Bytes) {
  Bytes.clear();
  const bool standardInput = Path == "-";
  TFd opened(standardInput ? -1 : open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  const int fd = standardInput ? STDIN_FILENO : opened.Get();
  if (fd < 0) return {TReadStatus::CannotOpen, errno, false};
  struct stat st {};
  if (fstat(fd, &st) != 0) return {TReadStatus::CannotOpen, errno, false};
  if (S_ISDIR(st.st_mode)) return {TReadStatus::NotAFile, EISDIR, false};
  return ReadAll(fd, S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0, MaxBytes, Bytes);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// ---------------------------------------------------------------- the safe save

void TSafeSave::Discard() {
  if (FFd >= 0) close(FFd);
  FFd = -1;
  if (!FTempName.empty()) unlink(FTempName.c_str());
  FTempName.clear();
  // While the new file holds the target's name, the second name is all that is left
  // of the old file (it could not be put back): it stays.
  if (!FOldName.empty() && !FReplaced) unlink(FOldName.c_str());
  FOldName.clear();
  CloseLock(FTempLock);
  CloseLock(FOldLock);
  FInPlaceBytes = std::vector<uint8_t>();
}

// Opens the new file in FFolder: unnamed where the file system allows it (and the
// link that names it at Commit can be made through /proc), otherwise under a
// temporary name. While it holds an existing file's bytes only this user may read
// it; a new file has the usual mode of new files from the start. False (errno set)
// when the folder takes no new file.
bool TSafeSave::CreateTemporary(bool Existing) {
  const mode_t mode = Existing ? 0600 : 0666;
  if (access("/proc/self/fd", X_OK) == 0) {
    FFd = open(FFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (FFd >= 0) {
      HoldLocked(FFd);  // before it has a name
      FTempLock = KeepLock(FFd);
      return true;
    }
    // Only a file system without unnamed files goes on to a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    FTempName = TemporaryName(FFolder);
    FFd = open(FTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (FFd >= 0) {
      // Another save's sweep may have taken the file in the moment before it was
      // locked: then the next name.
      struct stat made {}, named {};
      if (HoldLocked(FFd) && fstat(FFd, &made) == 0 && lstat(FTempName.c_str(), &named) == 0 && SameFile(made, named)) {
        FTempLock = KeepLock(FFd);
        return true;
      }
      close(std::exchange(FFd, -1));
      FTempName.clear();
      continue;
    }
    FTempName.clear();
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TSafeSave::Write(TByteParts Parts) {
  if (FStage != TStage::Fresh) return FStage == TStage::Over ? false : Fail(EINVAL);
  switch (FollowLinks(FTarget, FPath)) {
    case TFollow::Followed:
      break;
    case TFollow::Refused:
      return Refuse(TSaveStatus::LinkRefused);
    case TFollow::Failed:
      return Fail(errno);
  }
  FFolder = FolderOf(FPath);
  if (FFolder.empty()) FFolder = ".";

  struct stat old {};
  FExisted = stat(FPath.c_str(), &old) == 0;
  if (!FExisted && errno != ENOENT) return Fail(errno);
  if (FExisted && S_ISDIR(old.st_mode)) return Fail(EISDIR);
  if (FExisted && !S_ISREG(old.st_mode)) return Refuse(TSaveStatus::NotAFile);
  // The user's own right to write the file, not the folder's, decides.
  if (FExisted && faccessat(AT_FDCWD, FPath.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);

  if (!CreateTemporary(FExisted)) {
    const int error = errno;
    if (!FExisted || (error != EACCES && error != EPERM)) return Fail(error);
    // The folder takes no new file: the bytes go over the existing file at Commit,
    // and until then the file is not touched.
    FFd = open(FPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (FFd < 0) return Fail(errno);
    struct stat opened {};
    if (fstat(FFd, &opened) != 0) return Fail(errno);
    if (!S_ISREG(opened.st_mode)) return Refuse(TSaveStatus::NotAFile);
    FInPlace = true;
    for (std::span<const uint8_t> part : Parts) FInPlaceBytes.insert(FInPlaceBytes.end(), part.begin(), part.end());
    FStage = TStage::Written;
    return true;
  }
  RemoveStaleTemporaries(FFolder, FTempName.substr(FTempName.rfind('/') + 1));
  if (!WriteAll(FFd, Parts) || !Sync(FFd)) return Fail(errno);
  FStage = TStage::Written;
  return true;
}

bool TSafeSave::Prepare() {
  if (FInPlace) return true;
  // The access of the file it replaces, as that file is now.
  struct stat old {};
  if (stat(FPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) TakeOverAccess(FFd, old);
  if (FTempName.empty()) {
    // The unnamed file gets its name only now, to be moved over the target at once.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(FFd);
    for (int attempt = 0; attempt < kTempNameAttempts && FTempName.empty(); ++attempt) {
      const std::string name = TemporaryName(FFolder);
      if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        FTempName = name;
      else if (errno != EEXIST)
        return Fail(errno);
    }
    if (FTempName.empty()) return Fail(EEXIST);
  }
  if (!Close(std::exchange(FFd, -1))) return Fail(errno);
  return true;
}

bool TSafeSave::PutInPlace(bool KeepOld) {
  if (FInPlace) return WriteInPlace();
  if (KeepOld) {
    // The old file is held locked before it gets its hidden name.
    FOldLock = OpenLocked(FPath);
    if (FOldLock < 0 && errno != ENOENT) return Fail(errno);
  }
  if (FOldLock >= 0) {
    // The two names change places in one step: the old file takes the new one's
    // hidden name. A file system that cannot do so gets a second link first.
    if (renameat2(AT_FDCWD, FTempName.c_str(), AT_FDCWD, FPath.c_str(), RENAME_EXCHANGE) == 0) {
      FOldName = std::exchange(FTempName, std::string());
      FReplaced = true;
    } else {
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Fail(errno);
      for (int attempt = 0; attempt < kTempNameAttempts && FOldName.empty(); ++attempt) {
        const std::string name = TemporaryName(FFolder);
        if (link(FPath.c_str(), name.c_str()) == 0)
          FOldName = name;
        else if (errno != EEXIST)
          return Fail(errno);
      }
      if (FOldName.empty()) return Fail(EEXIST);
    }
    // What now has the hidden name is what held the target's name at that moment,
    // which need not be the file looked at before: a folder or a link put in its
    // place meanwhile goes back where it was, and the output is not written.
    struct stat held {}, kept {};
    const bool seen = lstat(FOldName.c_str(), &kept) == 0;
    if (!seen || !S_ISREG(kept.st_mode)) {
      const int error = seen && S_ISDIR(kept.st_mode) ? EISDIR : EEXIST;
      if (FReplaced) {
        if (renameat2(AT_FDCWD, FOldName.c_str(), AT_FDCWD, FPath.c_str(), RENAME_EXCHANGE) != 0) return Fail(errno);
        FTempName = std::exchange(FOldName, std::string());
        FReplaced = false;
      } else {
        // A second link is never made to a folder: this one was named by the link.
        unlink(FOldName.c_str());
        FOldName.clear();
      }
      return Fail(error);
    }
    if (fstat(FOldLock, &held) != 0 || !SameFile(held, kept)) {
      CloseLock(FOldLock);
      FOldLock = OpenLocked(FOldName);
    }
    if (FReplaced) return true;
  }
  if (std::rename(FTempName.c_str(), FPath.c_str()) != 0) return Fail(errno);
  FTempName.clear();
  FReplaced = true;
  return true;
}

bool TSafeSave::PutBack() {
  if (!FReplaced) return true;
  const bool back = FOldName.empty() ? unlink(FPath.c_str()) == 0 : std::rename(FOldName.c_str(), FPath.c_str()) == 0;
  if (back) {
    FOldName.clear();
    FReplaced = false;
  } else if (!FOldName.empty()) {
    KeepOld();
  }
  return back;
}

void TSafeSave::KeepOld() {
  FKeptName = FOldName;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = FPath + std::string(kKeptInfix) + RandomToken(kKeptTokenLength);
    int r = link(FOldName.c_str(), name.c_str());
    if (r == 0) {
      unlink(FOldName.c_str());
    } else if (errno != EEXIST) {
      // A file system without second links may still rename.
      r = renameat2(AT_FDCWD, FOldName.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
      if (r != 0 && errno != EEXIST) return;  // it stays under its hidden name
    }
    if (r == 0) {
      FKeptName = name;
      FOldName.clear();
      return;
    }
  }
}

void TSafeSave::DropOld() {
  if (!FOldName.empty()) unlink(FOldName.c_str());
  FOldName.clear();
  CloseLock(FOldLock);
}

bool TSafeSave::WriteInPlace() {
  struct stat before {};
  if (fstat(FFd, &before) != 0) return Fail(errno);
  const std::span<const uint8_t> all(FInPlaceBytes);
  const std::span<const uint8_t> parts[] = {all};
  const auto size = static_cast<off_t>(FInPlaceBytes.size());
  if (!ReserveRoom(FFd, size, before.st_size)) return Fail(errno);
  if (lseek(FFd, 0, SEEK_SET) != 0 || !WriteAll(FFd, parts) || ftruncate(FFd, size) != 0) return Fail(errno);
  // The system clears the set-id bits when a file is written; the owner sets them again.
  struct stat after {};
  if (fstat(FFd, &after) == 0 && (after.st_mode & 07777) != (before.st_mode & 07777))
    fchmod(FFd, before.st_mode & 07777);
  if (!Sync(FFd) || !Close(std::exchange(FFd, -1))) return Fail(errno);
  FInPlaceBytes = std::vector<uint8_t>();
  Done(true, 0);
  return true;
}

