#pragma once
// File access of the core: reading a whole file into memory, and saving a file
// safely, as a new file beside the target that is put in its place only once every
// byte has been written, so that a failed save never damages an existing file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class TReadStatus : uint8_t {
  Read,        // the bytes are in
  CannotOpen,  // missing, or not readable by this user
  NotAFile,    // a folder, a FIFO, a device: never waited on, never read
  ReadError,   // a read failed part way; the bytes read before it are in
};

struct TReadResult {
  TReadStatus Status = TReadStatus::Read;
  int Errno = 0;     // the system's error number of a failure
  bool Cut = false;  // the file holds more than the MaxBytes that were read
};

// Reads the regular file Path, at most MaxBytes of it, into Bytes.
TReadResult ReadFileBytes(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes);

// Pieces of a file's content, written one after the other.
using TByteParts = std::span<const std::span<const uint8_t>>;

// A save in two steps, so that several files can be written before any of them is
// put in place: Write puts the bytes into a new file beside Target, Commit puts
// that file in Target's place. Something under Target's name that is not a regular
// file (a folder, a device) is never replaced. A save that is not committed leaves
// Target as it was and removes its temporary file.
class TSafeSave {
 public:
  explicit TSafeSave(std::string Target);
  ~TSafeSave();
  TSafeSave(const TSafeSave&) = delete;
  TSafeSave& operator=(const TSafeSave&) = delete;

  bool Write(TByteParts Parts);
  bool Commit();

  const std::string& Target() const { return FTarget; }
  // The system's error number of the step that failed; 0 while none has.
  int Errno() const { return FErrno; }

 private:
  bool Fail(int Error);

  std::string FTarget;
  std::string FTempName;  // empty while no temporary file exists
  bool FWritten = false;
  int FErrno = 0;
};

// Write and Commit in one.
bool SaveFileSafely(const std::string& Target, TByteParts Parts, int& Errno);
