#include "platform/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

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
  // Closes now; false when closing reports an error (data not written).
  bool Close() {
    const int fd = std::exchange(FFd, -1);
    return fd < 0 || close(fd) == 0;
  }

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

// Creates a new, empty file beside target; -1 (errno set) when the folder takes none.
int CreateTempBeside(const std::string& target, std::string& tempName) {
  static std::atomic<unsigned> serial{0};
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    tempName = folder + ".mirelu-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    int fd = open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

TReadResult ReadFileBytes(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes) {
  Bytes.clear();
  TReadResult result;
  // Non-blocking, so that a FIFO does not wait for a writer; only a regular file is read.
  TFd fd(open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return {TReadStatus::CannotOpen, errno, false};
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return {TReadStatus::CannotOpen, errno, false};
  if (!S_ISREG(st.st_mode)) return {TReadStatus::NotAFile, 0, false};

  // The size is a hint: the file may grow or shrink while it is read.
  const auto hinted = static_cast<size_t>(st.st_size > 0 ? st.st_size : 0);
  Bytes.resize(hinted < MaxBytes ? hinted : MaxBytes);
  size_t done = 0;
  while (true) {
    if (done == Bytes.size()) {
      if (done >= MaxBytes) break;
      Bytes.resize(done + (MaxBytes - done < 65536 ? MaxBytes - done : 65536));
    }
    ssize_t n = read(fd.Get(), Bytes.data() + done, Bytes.size() - done);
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
    do n = read(fd.Get(), &more, 1);
    while (n < 0 && errno == EINTR);
    result.Cut = n > 0;
  }
  return result;
}

TSafeSave::TSafeSave(std::string Target) : FTarget(std::move(Target)) {}

TSafeSave::~TSafeSave() {
  if (!FTempName.empty()) unlink(FTempName.c_str());
}

bool TSafeSave::Fail(int Error) {
  FErrno = Error != 0 ? Error : EIO;
  if (!FTempName.empty()) {
    unlink(FTempName.c_str());
    FTempName.clear();
  }
  return false;
}

bool TSafeSave::Write(TByteParts Parts) {
  if (FErrno != 0 || FWritten) return Fail(FErrno != 0 ? FErrno : EINVAL);
  struct stat st {};
  if (stat(FTarget.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  TFd fd(CreateTempBeside(FTarget, FTempName));
  if (fd.Get() < 0) {
    const int error = errno;
    FTempName.clear();
    return Fail(error);
  }
  if (!WriteAll(fd.Get(), Parts)) return Fail(errno);
  if (!fd.Close()) return Fail(errno);
  FWritten = true;
  return true;
}

bool TSafeSave::Commit() {
  if (FErrno != 0 || !FWritten) return Fail(FErrno != 0 ? FErrno : EINVAL);
  if (std::rename(FTempName.c_str(), FTarget.c_str()) != 0) return Fail(errno);
  FTempName.clear();
  return true;
}

bool SaveFileSafely(const std::string& Target, TByteParts Parts, int& Errno) {
  TSafeSave save(Target);
  const bool saved = save.Write(Parts) && save.Commit();
  Errno = save.Errno();
  return saved;
}
