// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An existing file is its device and inode.
#include "platform/fileid.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// How many symbolic links are followed before the path counts as a loop (the
// system's own limit).
constexpr int kMaxLinkHops = 40;

TFileIdentity IdentityOf(const struct stat& st, std::string Name = std::string()) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), std::move(Name)};
}

// The folder part of a path with its "/", or "" for a bare name.
std::string FolderPart(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

}  // namespace

std::optional<TFileIdentity> FileIdentity(const std::string& Path) {
  std::string path = Path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return IdentityOf(st);
    if (errno != ENOENT) return std::nullopt;
    // Not there: a link that points nowhere yet, or a new name in an existing folder.
    if (lstat(path.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) return std::nullopt;
      std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
      const ssize_t n = readlink(path.c_str(), link.data(), link.size());
      if (n < 0 || static_cast<size_t>(n) == link.size()) return std::nullopt;
      const std::string destination(link.data(), static_cast<size_t>(n));
      path = !destination.empty() && destination.front() == '/' ? destination : FolderPart(path) + destination;
      continue;
    }
    const std::string folder = FolderPart(path);
    struct stat dir {};
    if (stat(folder.empty() ? "." : folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return std::nullopt;
    return IdentityOf(dir, path.substr(folder.size()));
  }
  return std::nullopt;
}

std::optional<TFileState> FileState(const std::string& Path) {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  constexpr int64_t kNanoseconds = 1000000000;
  return TFileState{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    static_cast<uint64_t>(st.st_size),
                    static_cast<int64_t>(st.st_mtim.tv_sec) * kNanoseconds + st.st_mtim.tv_nsec};
}
