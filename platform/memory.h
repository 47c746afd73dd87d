// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the C library treats memory that a program frees.

// Pictures come and go in blocks of about 130 KB: a record, the bytes of its file,
// its decoded preview. The C library would hand blocks of that size straight back to
// the system, or trim its heap after them, so that every picture faulted fresh pages
// in (and each record of a list became a mapping of its own). Freed memory is kept for
// the next picture instead, up to bounds far above what a list needs. Each program
// calls it once at start-up; where the C library has no such settings it does nothing.
void KeepFreedMemory();
