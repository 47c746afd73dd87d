// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard input and output as a command-line program of the core uses them: bytes
// as they are (no line ends changed, no byte taken for the end of the text) and
// UTF-8 text on a console.

// Called once at the start of main, before anything is read or written.
void UseBinaryStandardStreams();

// Which of the standard streams a program was started without.
struct TClosedStreams {
  bool Input = false;
  bool Output = false;
  bool Error = false;
};

// Gives each of the standard streams that the program was started without (closed)
// the null device, so that no file the program opens takes its place and gets what
// is meant for it. Called first thing in main; says which were closed.
TClosedStreams OpenStandardStreams();
