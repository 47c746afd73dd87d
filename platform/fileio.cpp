// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// How often a save looks for an unused temporary name before it gives up.
constexpr int kTempNameAttempts = 100;
// writev takes at most this many pieces at a time (IOV_MAX is at least 16).
constexpr size_t kMaxPartsPerWrite = 16;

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

// How many symbolic links a save follows before it gives up (the system's own limit).
constexpr int kMaxLinkHops = 40;

// Path with the symbolic links of its last component followed, so that the file a
// link points to is the one replaced; a path that does not exist is kept as it is.
// False (errno set) for a loop of links or a path that cannot be looked at.
bool FollowLinks(const std::string& path, std::string& followed) {
  followed = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(followed.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(followed.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) == link.size()) {  // the link changed while it was read
      errno = EAGAIN;
      return false;
    }
    const std::string destination(link.data(), static_cast<size_t>(n));
    followed = !destination.empty() && destination.front() == '/' ? destination : FolderOf(followed) + destination;
  }
  errno = ELOOP;
  return false;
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

// A name for the temporary file beside the target that no file has yet.
std::string TemporaryName(const std::string& folder) {
  static std::atomic<unsigned> serial{0};
  return folder + "/.mirelu-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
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

// Reads from fd into Bytes, at most MaxBytes, starting with room for SizeHint.
TReadResult ReadAll(int fd, size_t SizeHint, size_t MaxBytes, std::vector<uint8_t>& Bytes) {
  TReadResult result;
  Bytes.resize(SizeHint < MaxBytes ? SizeHint : MaxBytes);
  size_t done = 0;
  while (true) {
    if (done == Bytes.size()) {
      if (done >= MaxBytes) break;
      Bytes.resize(done + (MaxBytes - done < 65536 ? MaxBytes - done : 65536));
    }
    ssize_t n = read(fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = {TReadStatus::ReadError, errno, false};
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  Bytes.resize(done);
  if (result.Status == TReadStatus::Read && done >= MaxBytes) {
    uint8_t more;
    ssize_t n;
    do n = read(fd, &more, 1);
    while (n < 0 && errno == EINTR);
    result.Cut = n > 0;
  }
  return result;
}

}  // namespace

TReadResult ReadFileBytes(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes) {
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

TReadResult ReadInputBytes(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes) {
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

// ---------------------------------------------------------------- the safe save

TSafeSave::TSafeSave(std::string Target) : FTarget(std::move(Target)) {}

TSafeSave::~TSafeSave() { Discard(); }

void TSafeSave::Discard() {
  if (FFd >= 0) close(FFd);
  FFd = -1;
  if (!FTempName.empty()) unlink(FTempName.c_str());
  FTempName.clear();
  FInPlaceBytes.clear();
}

bool TSafeSave::Fail(int Error) {
  FErrno = Error != 0 ? Error : EIO;
  Discard();
  return false;
}

// Opens the new file in FFolder: unnamed where the file system allows it (and the
// link that names it at Commit can be made through /proc), otherwise under a
// temporary name. False (errno set) when the folder takes no new file.
bool TSafeSave::CreateTemporary() {
  static const bool canName = access("/proc/self/fd", X_OK) == 0;
  if (canName) {
    FFd = open(FFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (FFd >= 0) return true;
    // Only a file system without unnamed files goes on to a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    FTempName = TemporaryName(FFolder);
    FFd = open(FTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FFd >= 0) return true;
    FTempName.clear();
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TSafeSave::Write(TByteParts Parts) {
  if (FErrno != 0 || FWritten) return Fail(FErrno != 0 ? FErrno : EINVAL);
  if (!FollowLinks(FTarget, FPath)) return Fail(errno);
  FFolder = FolderOf(FPath);
  if (FFolder.empty()) FFolder = ".";

  struct stat old {};
  const bool exists = stat(FPath.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Fail(errno);
  if (exists && !S_ISREG(old.st_mode)) return Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  // The user's own right to write the file, not the folder's, decides.
  if (exists && faccessat(AT_FDCWD, FPath.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);

  if (!CreateTemporary()) {
    const int error = errno;
    if (!exists || (error != EACCES && error != EPERM)) return Fail(error);
    // The folder takes no new file: the bytes go over the existing file at Commit.
    FFd = open(FPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (FFd < 0) return Fail(errno);
    FInPlace = true;
    for (std::span<const uint8_t> part : Parts) FInPlaceBytes.insert(FInPlaceBytes.end(), part.begin(), part.end());
    FWritten = true;
    return true;
  }
  if (exists) TakeOverAccess(FFd, old);
  if (!WriteAll(FFd, Parts) || !Sync(FFd)) return Fail(errno);
  FWritten = true;
  return true;
}

bool TSafeSave::CommitInPlace() {
  const std::span<const uint8_t> all(FInPlaceBytes);
  const std::span<const uint8_t> parts[] = {all};
  if (lseek(FFd, 0, SEEK_SET) != 0 || !WriteAll(FFd, parts) ||
      ftruncate(FFd, static_cast<off_t>(FInPlaceBytes.size())) != 0 || !Sync(FFd))
    return Fail(errno);
  const int fd = std::exchange(FFd, -1);
  if (close(fd) != 0) return Fail(errno);
  FInPlaceBytes.clear();
  return true;
}

bool TSafeSave::Commit() {
  if (FErrno != 0 || !FWritten) return Fail(FErrno != 0 ? FErrno : EINVAL);
  if (FInPlace) return CommitInPlace();
  if (FTempName.empty()) {
    // Named only now, and at once moved over the target.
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
  const int fd = std::exchange(FFd, -1);
  if (close(fd) != 0) return Fail(errno);
  // The bytes reached the disk in Write; the rename follows the link at once, so
  // that the name exists for as short a moment as can be, and then the folder's
  // new entry is flushed as well.
  if (std::rename(FTempName.c_str(), FPath.c_str()) != 0) return Fail(errno);
  FTempName.clear();
  if (!SyncFolder(FFolder)) return Fail(errno);
  return true;
}

bool SaveFileSafely(const std::string& Target, TByteParts Parts, int& Errno) {
  TSafeSave save(Target);
  const bool saved = save.Write(Parts) && save.Commit();
  Errno = save.Errno();
  return saved;
}

TSafeSave& TSafeSaveSet::Add(const std::string& Target) {
  FSaves.push_back(std::make_unique<TSafeSave>(Target));
  return *FSaves.back();
}

bool TSafeSaveSet::Commit() {
  std::vector<TSafeSave*> order;
  for (const auto& save : FSaves) order.push_back(save.get());
  std::stable_partition(order.begin(), order.end(), [](const TSafeSave* save) { return save->InPlace(); });
  for (TSafeSave* save : order) {
    if (!save->Commit()) {
      FFailed = save;
      return false;
    }
  }
  return true;
}
