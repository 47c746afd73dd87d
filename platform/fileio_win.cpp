// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File access on Windows: names are UTF-8 turned into UTF-16, every file is binary.
// The safe save writes a new file beside the target, flushes it and puts it in place
// with ReplaceFileW, which keeps the replaced file's attributes and ACLs (or with
// MoveFileExW for a new file). Until then the new file is marked for deletion, so
// that a save killed at any moment leaves nothing behind.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/fileio.h"
#include "platform/fileio_os.h"
#include "platform/wide_win.h"

namespace {

// How often a save looks for an unused temporary name before it gives up.
constexpr int kTempNameAttempts = 100;
// The most that one ReadFile or WriteFile call moves (its count is 32 bits).
constexpr size_t kMaxTransfer = 1u << 30;
// Reading grows the buffer by this much at a time past the size the file had.
constexpr size_t kReadGrowth = 65536;
// GetFinalPathNameByHandleW's answer for a path of up to this many characters fits.
constexpr DWORD kMaxFinalPath = 32768;

// Every kind of sharing: reading must not stop others from writing or renaming.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes a handle when it goes out of scope.
class THandle {
 public:
  explicit THandle(HANDLE Handle) : FHandle(Handle) {}
  ~THandle() {
    if (Valid()) CloseHandle(FHandle);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }

 private:
  HANDLE FHandle;
};

int LastErrno() { return ErrnoFromWin32(GetLastError()); }

// The handle behind a descriptor of the C runtime.
HANDLE HandleOf(int Fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(Fd)); }

// Writes every byte of the pieces, in order; false with errno set on a failed write.
bool WriteAll(HANDLE File, TByteParts Parts) {
  for (std::span<const uint8_t> part : Parts) {
    while (!part.empty()) {
      DWORD written = 0;
      const auto count = static_cast<DWORD>(std::min(part.size(), kMaxTransfer));
      if (!WriteFile(File, part.data(), count, &written, nullptr)) {
        errno = LastErrno();
        return false;
      }
      if (written == 0) {
        errno = EIO;
        return false;
      }
      part = part.subspan(written);
    }
  }
  return true;
}

bool Flush(HANDLE File) {
  if (FlushFileBuffers(File)) return true;
  errno = LastErrno();
  return false;
}

// Reads from File into Bytes, at most MaxBytes, starting with room for SizeHint. The
// end of a pipe whose writer has gone is the end of the text.
TReadResult ReadAll(HANDLE File, size_t SizeHint, size_t MaxBytes, TFileBytes& Bytes) {
  TReadResult result;
  Bytes.resize(std::min(SizeHint, MaxBytes));
  size_t done = 0;
  auto readSome = [&](void* Into, size_t Count, DWORD& Got) {
    Got = 0;
    if (ReadFile(File, Into, static_cast<DWORD>(std::min(Count, kMaxTransfer)), &Got, nullptr)) return true;
    const DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
  };
  while (true) {
    if (done == Bytes.size()) {
      if (done >= MaxBytes) break;
      Bytes.resize(done + std::min(MaxBytes - done, kReadGrowth));
    }
    DWORD got = 0;
    if (!readSome(Bytes.data() + done, Bytes.size() - done, got)) {
      result = {TReadStatus::ReadError, LastErrno(), false};
      break;
    }
    if (got == 0) break;
    done += got;
  }
  Bytes.resize(done);
  if (result.Status == TReadStatus::Read && done >= MaxBytes) {
    uint8_t more;
    DWORD got = 0;
    result.Cut = readSome(&more, 1, got) && got > 0;
  }
  return result;
}

// Opens Path for reading; folders open too (so that they can be told apart).
HANDLE OpenForReading(const std::string& Path) {
  return CreateFileW(Utf8ToWide(Path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool IsFolder(HANDLE File) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(File, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

size_t SizeOf(HANDLE File) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(File, &size) && size.QuadPart > 0 ? static_cast<size_t>(size.QuadPart) : 0;
}

// A name for the temporary file in Folder that no file has yet.
std::wstring TemporaryName(const std::filesystem::path& Folder) {
  static std::atomic<unsigned> serial{0};
  const std::wstring name = L".mirelu-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++) + L".tmp";
  return (Folder / name).wstring();
}

// Marks an open file to be deleted when its last handle closes (Delete), or no longer.
bool SetDeleteOnClose(HANDLE File, bool Delete) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = Delete ? TRUE : FALSE;
  return SetFileInformationByHandle(File, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// What a save learns about its target: whether it exists and is a regular file, and
// the file that is really replaced (a symbolic link's destination).
struct TTarget {
  bool Exists = false;
  bool NotAFile = false;  // a device or a pipe: never replaced
  std::wstring Path;
  DWORD Attributes = 0;
  int Errno = 0;
};

// The attributes that a replaced file hands on to the new one.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Gives the new file the attributes of the file it replaces. ReplaceFileW does so
// too on Windows; Wine's does not, and setting them twice does no harm.
bool TakeOverAttributes(HANDLE File, DWORD Attributes) {
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes = (Attributes & kKeptAttributes) != 0 ? Attributes & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(File, FileBasicInfo, &basic, sizeof basic) != 0;
}

TTarget LookAt(const std::string& Target) {
  TTarget target;
  target.Path = Utf8ToWide(Target);
  // No access asked: only its kind and its final name are wanted.
  THandle file(CreateFileW(target.Path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) target.Errno = ErrnoFromWin32(error);
    return target;
  }
  target.Exists = true;
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {  // a device: NUL, CON, a pipe
    target.NotAFile = true;
    return target;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.Get(), &info)) {
    target.Errno = LastErrno();
    return target;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    target.Errno = EISDIR;
    return target;
  }
  target.Attributes = info.dwFileAttributes;
  // A link stays one: the file it points to is the one replaced.
  const DWORD attributes = GetFileAttributesW(target.Path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    std::wstring final(kMaxFinalPath, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(file.Get(), final.data(), kMaxFinalPath, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= kMaxFinalPath) {
      target.Errno = n == 0 ? LastErrno() : ENAMETOOLONG;
      return target;
    }
    final.resize(n);
    target.Path = final;
  }
  // The read-only attribute, or an ACL that denies writing, keeps the file as it is;
  // so does another program that holds it open without letting it be replaced.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    target.Errno = EACCES;
    return target;
  }
  THandle writable(CreateFileW(target.Path.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!writable.Valid()) target.Errno = LastErrno();
  return target;
}

}  // namespace

TReadResult ReadFileBytes(const std::string& Path, size_t MaxBytes, TFileBytes& Bytes) {
  Bytes.clear();
  THandle file(OpenForReading(Path));
  if (!file.Valid()) return {TReadStatus::CannotOpen, LastErrno(), false};
  // Only a file on a disk is read: never a device, a pipe or a folder.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK || IsFolder(file.Get())) return {TReadStatus::NotAFile, 0, false};
  // The size is a hint: the file may grow or shrink while it is read.
  return ReadAll(file.Get(), SizeOf(file.Get()), MaxBytes, Bytes);
}

TReadResult ReadInputBytes(const std::string& Path, size_t MaxBytes, TFileBytes& Bytes) {
  Bytes.clear();
  if (Path == "-") {
    // Read through the handle itself: no text mode of the C runtime changes a byte,
    // and Ctrl+Z (0x1A) ends nothing.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return {TReadStatus::CannotOpen, EBADF, false};
    return ReadAll(input, GetFileType(input) == FILE_TYPE_DISK ? SizeOf(input) : 0, MaxBytes, Bytes);
  }
  THandle file(OpenForReading(Path));
  if (!file.Valid()) return {TReadStatus::CannotOpen, LastErrno(), false};
  if (IsFolder(file.Get())) return {TReadStatus::NotAFile, EISDIR, false};
  return ReadAll(file.Get(), GetFileType(file.Get()) == FILE_TYPE_DISK ? SizeOf(file.Get()) : 0, MaxBytes, Bytes);
}

void IgnoreFileSizeSignal() {}  // Windows has no file size signal

int FlushFolder(const std::string&) { return 0; }  // renames are written through

// ---------------------------------------------------------------- the safe save

void TSafeSave::Discard() {
  // Closing the file that is still marked for deletion removes it; one that is not
  // (a Commit that failed after unmarking it) is removed by name.
  if (FFd >= 0) _close(FFd);
  FFd = -1;
  if (!FTempName.empty()) DeleteFileW(Utf8ToWide(FTempName).c_str());
  FTempName.clear();
  // While the new file holds the target's name, the kept old file is all that is
  // left of it (it could not be put back): it stays.
  if (!FOldName.empty() && !FReplaced) DeleteFileW(Utf8ToWide(FOldName).c_str());
  FOldName.clear();
  FInPlaceBytes = std::vector<uint8_t>();
}

// Creates the new file in FFolder under a temporary name, marked for deletion. The
// folder's inherited access applies to it until the old file's is handed on. False
// (errno set) when the folder takes no new file.
bool TSafeSave::CreateTemporary(bool) {
  const std::filesystem::path folder(Utf8ToWide(FFolder));
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::wstring name = TemporaryName(folder);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      errno = ErrnoFromWin32(error);
      return false;
    }
    FTempName = WideToUtf8(name);
    FFd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (FFd < 0) {
      CloseHandle(file);
      DeleteFileW(name.c_str());
      FTempName.clear();
      errno = EMFILE;
      return false;
    }
    if (!SetDeleteOnClose(file, true)) {
      const int error = LastErrno();
      _close(std::exchange(FFd, -1));
      DeleteFileW(name.c_str());
      FTempName.clear();
      errno = error;
      return false;
    }
    return true;
  }
  errno = EEXIST;
  return false;
}

bool TSafeSave::Write(TByteParts Parts) {
  if (FStage != TStage::Fresh) return FStage == TStage::Over ? false : Fail(EINVAL);
  const TTarget target = LookAt(FTarget);
  if (target.NotAFile) return Refuse(TSaveStatus::NotAFile);
  if (target.Errno != 0) return Fail(target.Errno);
  FExisted = target.Exists;
  FPath = WideToUtf8(target.Path);
  const std::wstring folder = std::filesystem::path(target.Path).parent_path().wstring();
  FFolder = WideToUtf8(folder.empty() ? std::wstring(L".") : folder);

  if (!CreateTemporary(FExisted)) {
    const int error = errno;
    if (!FExisted || error != EACCES) return Fail(error);
    // The folder takes no new file: the bytes go over the existing file at Commit,
    // and until then the file is not touched.
    const HANDLE file = CreateFileW(target.Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(LastErrno());
    FFd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (FFd < 0) {
      CloseHandle(file);
      return Fail(EMFILE);
    }
    FInPlace = true;
    for (std::span<const uint8_t> part : Parts) FInPlaceBytes.insert(FInPlaceBytes.end(), part.begin(), part.end());
    FStage = TStage::Written;
    return true;
  }
  if (FExisted && !TakeOverAttributes(HandleOf(FFd), target.Attributes)) return Fail(LastErrno());
  if (!WriteAll(HandleOf(FFd), Parts) || !Flush(HandleOf(FFd))) return Fail(errno);
  FStage = TStage::Written;
  return true;
}

bool TSafeSave::Prepare() {
  if (FInPlace) return true;
  // From here the new file must outlive its handle; should this process die before
  // it is in place, ".mirelu-PID-N.tmp" stays beside the target.
  if (!SetDeleteOnClose(HandleOf(FFd), false)) return Fail(LastErrno());
  if (_close(std::exchange(FFd, -1)) != 0) return Fail(EIO);
  return true;
}

bool TSafeSave::PutInPlace(bool KeepOld) {
  if (FInPlace) return WriteInPlace();
  const std::wstring temporary = Utf8ToWide(FTempName);
  const std::wstring path = Utf8ToWide(FPath);
  // ReplaceFileW gives the new file the old one's attributes, ACLs and creation time,
  // and keeps the old file under the backup name when one is given; when the old file
  // has gone meanwhile, the new one is simply moved there.
  const std::wstring backup = KeepOld && FExisted ? TemporaryName(std::filesystem::path(Utf8ToWide(FFolder))) : L"";
  bool placed = ReplaceFileW(path.c_str(), temporary.c_str(), backup.empty() ? nullptr : backup.c_str(),
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (placed && !backup.empty()) FOldName = WideToUtf8(backup);
  if (!placed && GetLastError() == ERROR_FILE_NOT_FOUND)
    placed = MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!placed) return Fail(LastErrno());
  FTempName.clear();
  FReplaced = true;
  return true;
}

bool TSafeSave::PutBack() {
  if (!FReplaced) return true;
  const std::wstring path = Utf8ToWide(FPath);
  const bool back = FOldName.empty() ? DeleteFileW(path.c_str()) != 0
                                     : MoveFileExW(Utf8ToWide(FOldName).c_str(), path.c_str(),
                                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (back) {
    FOldName.clear();
    FReplaced = false;
  }
  return back;
}

void TSafeSave::DropOld() {
  if (!FOldName.empty()) DeleteFileW(Utf8ToWide(FOldName).c_str());
  FOldName.clear();
}

bool TSafeSave::WriteInPlace() {
  const HANDLE file = HandleOf(FFd);
  const std::span<const uint8_t> all(FInPlaceBytes);
  const std::span<const uint8_t> parts[] = {all};
  // Room for every byte first: a full disk leaves the file as it was.
  LARGE_INTEGER size{};
  size.QuadPart = static_cast<LONGLONG>(FInPlaceBytes.size());
  LARGE_INTEGER oldSize{};
  if (!GetFileSizeEx(file, &oldSize)) return Fail(LastErrno());
  if (size.QuadPart > oldSize.QuadPart) {
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize = size;
    if (!SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation)) return Fail(LastErrno());
  }
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return Fail(LastErrno());
  if (!WriteAll(file, parts)) return Fail(errno);
  if (!SetEndOfFile(file)) return Fail(LastErrno());
  if (!Flush(file)) return Fail(errno);
  if (_close(std::exchange(FFd, -1)) != 0) return Fail(EIO);
  FInPlaceBytes = std::vector<uint8_t>();
  Done(true, 0);
  return true;
}
