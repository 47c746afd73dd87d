// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file a path names, so that two paths can be told to name one file however
// they are spelt: through "..", a symbolic link or a hard link.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

struct TFileIdentity {
  // An existing file: the device that holds it and its number there. A file not
  // there yet: the same of the folder it would be made in, and its Name.
  uint64_t Device = 0;
  uint64_t Inode = 0;
  std::string Name;
  auto operator<=>(const TFileIdentity&) const = default;
};

// The identity of the file Path names once the symbolic links of its last part are
// followed, as a save follows them; nothing when it cannot be told (a missing
// folder, a loop of links, a folder this user may not look into).
std::optional<TFileIdentity> FileIdentity(const std::string& Path);

// An existing regular file as one look at it finds it: which file it is, its size
// and when it was last written (in the system's own units), so that a later look
// tells whether it is still the file that was read.
struct TFileState {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  uint64_t Size = 0;
  int64_t Written = 0;
  auto operator<=>(const TFileState&) const = default;
};

// The state of the regular file Path names, its links followed; nothing for a
// missing file, a folder or another kind of file, or one that cannot be looked at.
std::optional<TFileState> FileState(const std::string& Path);
