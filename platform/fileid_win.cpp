// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A file is its volume's serial number and its index on that volume (the C
// runtime's stat has no inode there).
#include <windows.h>

#include <optional>

#include "platform/fileid.h"
#include "platform/wide_win.h"

namespace {

struct TFileIndex {
  DWORD Volume = 0;
  DWORD High = 0;
  DWORD Low = 0;
  bool operator==(const TFileIndex&) const = default;
};

std::optional<TFileIndex> IndexOf(const std::string& Path) {
  // No access asked, and every kind of sharing allowed: a file that another program
  // holds open is still looked at. Folders open only with backup semantics.
  const HANDLE file = CreateFileW(Utf8ToWide(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return TFileIndex{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool SameFile(const std::string& A, const std::string& B) {
  const std::optional<TFileIndex> a = IndexOf(A);
  return a && a == IndexOf(B);
}
