// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The second program of the Windows save tests:
//   save_child hold FILE READY   holds FILE open, letting others only read it
//   save_child write FILE READY  writes a safe save of FILE and never commits it
// It creates READY once it is there and then waits to be ended (at most a minute).
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "platform/wide_win.h"

namespace {

constexpr DWORD kLongestWait = 60000;  // ms; the test ends the program long before

bool MarkReady(const std::string& Ready) {
  const HANDLE file = CreateFileW(Utf8ToWide(Ready).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string what = argv[1], file = argv[2], ready = argv[3];
  HANDLE held = INVALID_HANDLE_VALUE;
  TSafeSave save(file);
  if (what == "hold") {
    held = CreateFileW(Utf8ToWide(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 3;
  } else if (what == "write") {
    const std::vector<uint8_t> bytes(1000, 0x5A);
    const std::span<const uint8_t> parts[] = {bytes};
    if (!save.Write(parts)) return 3;
  } else {
    return 2;
  }
  if (!MarkReady(ready)) return 4;
  Sleep(kLongestWait);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  return 0;
}
