// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's start-up, from the command line to the end of the event loop:
//   mirelu [FILE...]
// BMP files are added as if dropped, in order; any other file is opened as a list
// file. Without files the program starts with the empty list.
int MireluMain(int argc, char** argv);
