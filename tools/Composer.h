// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the composer's sources share: its name in its messages and its exit codes.

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the list, a picture, a number, a warning under --strict, a write or a library failed
constexpr int kExitUsage = 2;   // the command line itself is wrong

constexpr const char* kProgram = "mirelu-compose";
