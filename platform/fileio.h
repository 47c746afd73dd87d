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
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- reading

// Leaves the elements a resize adds uninitialised: a read fills them at once.
template <class T>
struct TNoInitAllocator : std::allocator<T> {
  TNoInitAllocator() noexcept = default;
  template <class U>
  TNoInitAllocator(const TNoInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* Place) noexcept {
    ::new (static_cast<void*>(Place)) U;
  }
  template <class U, class... A>
  void construct(U* Place, A&&... Args) {
    ::new (static_cast<void*>(Place)) U(std::forward<A>(Args)...);
  }
};

// The bytes of a file read whole.
using TFileBytes = std::vector<uint8_t, TNoInitAllocator<uint8_t>>;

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
TReadResult ReadFileBytes(const std::string& Path, size_t MaxBytes, TFileBytes& Bytes);

// Reads a text that a user names: a regular file, a pipe or a device (waiting on it
// as any reader does), at most MaxBytes of it; "-" is standard input.
TReadResult ReadInputBytes(const std::string& Path, size_t MaxBytes, TFileBytes& Bytes);

// ---------------------------------------------------------------- saving

// Makes a write past the process's file size limit (ulimit -f) fail with an error
// that the save reports, where the system would otherwise end the process. Each
// program calls it once at start-up.
void IgnoreFileSizeSignal();

// What a save came to.
enum class TSaveStatus : uint8_t {
  Failed,       // not (or not yet) saved; Errno says why when it failed
  Saved,        // the new file is in Target's place and on the disk
  NotFlushed,   // the new file is in Target's place, but flushing its folder failed
                // (Errno): after a crash the old file may be back
  NotAFile,     // refused: Target is a FIFO, a device or a socket
  LinkRefused,  // refused: Target is another user's link in a folder that everyone may
                // write and only owners may clean (sticky), which this process does not follow
};

struct TSaveResult {
  TSaveStatus Status = TSaveStatus::Failed;
  int Errno = 0;  // the system's error number of a failure or of the failed flush; 0 for a refusal

  // The new file is in Target's place.
  bool Saved() const { return Status == TSaveStatus::Saved || Status == TSaveStatus::NotFlushed; }
};

// Pieces of a file's content, written one after the other.
using TByteParts = std::span<const std::span<const uint8_t>>;

// A save in two steps, so that several files can be written before any of them is
// put in place: Write puts the bytes into a new file beside Target and makes sure
// they are on the disk; Commit puts that file in Target's place.
//
// - A Target that is a symbolic link stays one: the file it points to is replaced.
//   A link is followed only where the system's protection of shared folders would
//   follow it: its folder is not sticky and writable by everyone, or the link
//   belongs to this user or to the folder's owner (LinkRefused).
// - An existing file keeps its permission bits (set-id bits too), and its owner and
//   group where this process may set them; they are given to the new file just
//   before it takes the old one's place, and until then it is readable by this user
//   alone. One that this user may not write is not replaced.
// - Something that is not a regular file is never replaced: a folder fails with
//   EISDIR, a FIFO, a device or a socket is refused (NotAFile).
// - The new file has no name until Commit, where the system allows it, so that a
//   save killed at any moment leaves nothing behind; otherwise it is
//   ".mirelu-RANDOM.tmp" beside Target (random letters that nobody can take ahead of
//   it), removed when the save is not committed. A save holds its temporary files
//   locked while it lives, and removes such files of this user in its folder that
//   nobody holds (left by a save that was killed).
// - Where the folder takes no new file but the existing Target may be written,
//   Commit writes over Target itself (InPlace): it first makes sure the disk has
//   room for every byte and leaves the file untouched when it has not. Only a
//   failure of the disk itself, or a kill, part way through that write can leave the
//   file part new, part old.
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
  // What the save has come to so far: Failed with Errno 0 until it is committed.
  const TSaveResult& Result() const { return FResult; }
  // Target holds the new file: committed, or its set failed and the old file could
  // not be put back.
  bool TargetIsNew() const { return FResult.Saved() || FReplaced; }
  // Where the old file's bytes are kept when they could not be put back in Target's
  // place: beside it, under a name no save removes ("NAME.old-RANDOM"), or, where the
  // system gave it no such name, under its hidden one. Empty otherwise.
  const std::string& KeptOld() const { return FKeptName; }

 private:
  friend class TSafeSaveSet;

  enum class TStage : uint8_t { Fresh, Written, Committed, Over };

  bool Fail(int Error);
  bool Refuse(TSaveStatus Status);
  void Discard();
  bool CreateTemporary(bool Existing);
  // The steps of Commit, which a set takes one at a time for all its saves.
  bool Prepare();  // the new file takes over the target's access and gets its name
  // The new file takes the target's name (or is written over it); KeepOld keeps the
  // file it replaces under a hidden name.
  bool PutInPlace(bool KeepOld);
  bool PutBack();  // the old file takes its name again, or the new one goes
  void KeepOld();  // the old file could not be put back: it gets a name no sweep takes
  void DropOld();  // the old file's hidden name goes
  bool WriteInPlace();
  void Done(bool Flushed, int Error);  // committed: flushed, or not (Error)

  std::string FTarget;
  std::string FPath;      // the file that is replaced: Target with its links followed
  std::string FFolder;    // FPath's folder, "." for a bare name
  int FFd = -1;           // the written file (the target itself when in place)
  std::string FTempName;  // the new file's name while it has one
  std::string FOldName;   // the replaced file's hidden name while it is kept
  std::string FKeptName;  // where the old file is, when it could not be put back
  int FTempLock = -1;     // the new file, held locked while it has a hidden name
  int FOldLock = -1;      // the replaced file, held locked while it has a hidden name
  bool FExisted = false;  // the target existed when the save was written
  bool FInPlace = false;
  bool FReplaced = false;  // the new file holds the target's name
  std::vector<uint8_t> FInPlaceBytes;  // what Commit writes over the target
  TStage FStage = TStage::Fresh;
  TSaveResult FResult;
};

// Write and Commit in one.
TSaveResult SaveFileSafely(const std::string& Target, TByteParts Parts);

// Several safe saves put in place together, all or none: every file is written (Add,
// then its Write) before any is committed, so that a failed write leaves every
// target as it was. Commit then renames every new file into place, keeping each
// file it replaces under a hidden name (".mirelu-RANDOM.tmp") until all have been
// renamed, and puts them back when one fails. An old file that cannot be put back
// (the system refuses the rename) is kept beside its target (KeptOld), and the
// target holds the new file (TargetIsNew). Saves that write over their target
// (InPlace) cannot be undone, so they come last, once every rename succeeded: when
// one of them fails the renamed files are put back, but an in-place file written
// before it stays new.
class TSafeSaveSet {
 public:
  // A new save of Target, to be written by the caller.
  TSafeSave& Add(const std::string& Target);
  // Commits every save, or none: false when one fails (Failed()), after every other
  // target has been given back what it held.
  bool Commit();

  // Every save in the order they were added.
  const std::vector<std::unique_ptr<TSafeSave>>& Saves() const { return FSaves; }
  // The save whose Commit failed, or nullptr.
  const TSafeSave* Failed() const { return FFailed; }

 private:
  // Save failed: every renamed file is put back and every other save discarded.
  bool Fail(TSafeSave* Save, const std::vector<TSafeSave*>& Renamed);

  std::vector<std::unique_ptr<TSafeSave>> FSaves;
  const TSafeSave* FFailed = nullptr;
};
