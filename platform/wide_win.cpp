// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wide_win.h"

#include <windows.h>

#include <cerrno>

// Asks for the length first, then converts into a string of exactly that size. As the byte count
// is passed along, no terminator is counted and zero bytes inside the text convert like other
// characters.
std::wstring Utf8ToWide(std::string_view Utf8) {
  // The system call fails on a length of 0, so empty text returns early.
  if (Utf8.empty()) return std::wstring();
  const int size = static_cast<int>(Utf8.size());
  std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// Works in the same two passes as Utf8ToWide; a surrogate pair, 2 units of input, gives 4 bytes.
std::string WideToUtf8(std::wstring_view Wide) {
  if (Wide.empty()) return std::string();
  const int size = static_cast<int>(Wide.size());
  // With CP_UTF8 the last two arguments (default character and its used flag) must be null, or the
  // call fails.
  std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, Wide.data(), size, nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, Wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

int ErrnoFromWin32(unsigned long Error) {
  switch (Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    // These three codes come from ReplaceFile.
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE:
      return EINVAL;
    // ERROR_SUCCESS lands here too, so the result is never 0 and says nothing about whether a call
    // failed.
    default:
      return EIO;
  }
}
