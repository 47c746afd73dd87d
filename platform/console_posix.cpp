// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

// POSIX streams carry bytes as they are, and a terminal takes the locale's UTF-8.
void UseBinaryStandardStreams() {}
