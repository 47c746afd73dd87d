// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File access of the core: reading a whole file into memory, and saving a file
// safely, as a new file beside the target that is put in its place only once every
// byte has been written and has reached the disk, so that a failed save never
// damages an existing file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum class TReadStatus : uint8_t {
  Read,        // the bytes are in
  CannotOpen,  // missing, or not readable by this user
  NotAFile,    // ReadFileBytes: a folder, a FIFO, a device, never waited on; ReadInputBytes: a folder
  ReadError,   // a read failed part way; the bytes read before it are in
};

struct TReadResult {
  TReadStatus Status = TReadStatus::Read;
  int Errno = 0;     // the system's error number of a failure
  bool Cut = false;  // the file holds more than the MaxBytes that were read
};

// Reads the regular file Path, at most MaxBytes of it, into Bytes.
TReadResult ReadFileBytes(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes);

// Reads a text that a user names: a regular file, a pipe or a device (waiting on it
// as any reader does), at most MaxBytes of it; "-" is standard input.
TReadResult ReadInputBytes(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes);

// Pieces of a file's content, written one after the other.
using TByteParts = std::span<const std::span<const uint8_t>>;

// A save in two steps, so that several files can be written before any of them is
// put in place: Write puts the bytes into a new file beside Target and makes sure
// they are on the disk; Commit puts that file in Target's place.
//
// - A Target that is a symbolic link stays one: the file it points to is replaced.
// - An existing file keeps its permission bits, and its owner and group where this
//   process may set them. One that this user may not write is not replaced.
// - Something that is not a regular file (a folder, a device, a FIFO) is never
//   replaced.
// - The new file has no name until Commit, where the system allows it (O_TMPFILE),
//   so that a save killed at any moment leaves nothing behind; otherwise it is
//   ".mirelu-PID-N.tmp" beside Target, removed when the save is not committed.
// - Where the folder takes no new file but the existing Target may be written,
//   Commit writes over Target itself, checking every write (InPlace).
class TSafeSave {
 public:
  explicit TSafeSave(std::string Target);
  ~TSafeSave();
  TSafeSave(const TSafeSave&) = delete;
  TSafeSave& operator=(const TSafeSave&) = delete;

  bool Write(TByteParts Parts);
  bool Commit();

  const std::string& Target() const { return FTarget; }
  // Commit will write over the existing file, since its folder takes no new one.
  bool InPlace() const { return FInPlace; }
  // The system's error number of the step that failed; 0 while none has.
  int Errno() const { return FErrno; }

 private:
  bool Fail(int Error);
  void Discard();
  bool CreateTemporary();
  bool CommitInPlace();

  std::string FTarget;
  std::string FPath;      // the file that is replaced: Target with its links followed
  std::string FFolder;    // FPath's folder, "." for a bare name
  int FFd = -1;           // the written file (the target itself when in place)
  std::string FTempName;  // the temporary's name while it has one
  bool FWritten = false;
  bool FInPlace = false;
  std::vector<uint8_t> FInPlaceBytes;  // what Commit writes over the target
  int FErrno = 0;
};

// Write and Commit in one.
bool SaveFileSafely(const std::string& Target, TByteParts Parts, int& Errno);

// Several safe saves put in place together: every file is written (Add, then its
// Write) before any is committed, so that a failed write leaves every target as it
// was. Commit puts the saves that write over their target (InPlace) in place first,
// since those can still fail half way while the others are untouched.
class TSafeSaveSet {
 public:
  // A new save of Target, to be written by the caller.
  TSafeSave& Add(const std::string& Target);
  // Commits every save; false at the first that fails (Failed()).
  bool Commit();

  // Every save in the order they were added.
  const std::vector<std::unique_ptr<TSafeSave>>& Saves() const { return FSaves; }
  // The save whose Commit failed, or nullptr.
  const TSafeSave* Failed() const { return FFailed; }

 private:
  std::vector<std::unique_ptr<TSafeSave>> FSaves;
  const TSafeSave* FFailed = nullptr;
};
