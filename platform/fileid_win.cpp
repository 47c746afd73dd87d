// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An existing file is its volume's serial number and its index on that volume (the
// C runtime's stat has no inode there); the system follows links when it opens one.
#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <optional>

#include "platform/fileid.h"
#include "platform/wide_win.h"

namespace {

// What the system knows of the file or folder at Path.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(const std::wstring& Path) {
  // No access asked, and every kind of sharing allowed: a file that another program
  // holds open is still looked at. Folders open only with backup semantics.
  const HANDLE file = CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return info;
}

uint64_t FileIndex(const BY_HANDLE_FILE_INFORMATION& Info) {
  return (static_cast<uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
}

std::optional<TFileIdentity> IdentityOf(const std::wstring& Path, std::string Name = std::string()) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOf(Path);
  if (!info) return std::nullopt;
  return TFileIdentity{info->dwVolumeSerialNumber, FileIndex(*info), std::move(Name)};
}

}  // namespace

std::optional<TFileIdentity> FileIdentity(const std::string& Path) {
  const std::wstring wide = Utf8ToWide(Path);
  if (std::optional<TFileIdentity> existing = IdentityOf(wide)) return existing;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) return std::nullopt;
  // A new name in an existing folder; names are compared in any letter case, as the
  // file system compares them.
  const std::filesystem::path path(wide);
  std::wstring name = path.filename().wstring();
  if (name.empty()) return std::nullopt;
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(L".");
  return IdentityOf(folder.wstring(), WideToUtf8(name));
}

std::optional<TFileState> FileState(const std::string& Path) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOf(Utf8ToWide(Path));
  if (!info || (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  const auto written = static_cast<int64_t>((static_cast<uint64_t>(info->ftLastWriteTime.dwHighDateTime) << 32) |
                                            info->ftLastWriteTime.dwLowDateTime);
  return TFileState{info->dwVolumeSerialNumber, FileIndex(*info),
                    (static_cast<uint64_t>(info->nFileSizeHigh) << 32) | info->nFileSizeLow, written};
}
