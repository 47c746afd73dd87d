// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/console.h"

// The C runtime opens the standard streams in text mode, which writes "\n" as
// "\r\n" and ends input at a 0x1A byte; the console shows the system's code page
// unless told that the text is UTF-8.
void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

// Saves on Windows write through handles of their own, never through the C
// runtime's descriptors: a file never takes a standard stream's place.
TClosedStreams OpenStandardStreams() { return {}; }
