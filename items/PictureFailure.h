// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture that could not be read, wherever its name came from (a line of a list
// file, a reload, the command line), and the one wording of such failures.
#include <string>
#include <vector>

struct TPictureFailure {
  int Line = 0;      // the list file's line, 1-based; 0 when the name came from elsewhere
  std::string Path;  // the picture as it was read
  std::string Text;  // the picture's own error text
};

// "<file>:<line>: <text>", as compilers and the composer name a line.
std::string LineText(const std::string& File, int Line, const std::string& Text);

// "<path>: <text>" of one failure, with "<list>:<line>: " before it when ListPath is
// given and the failure has a line.
std::string FailureText(const TPictureFailure& Failure, const std::string& ListPath = std::string());

// One status line for Failures (at least one): the first failure's text and, when
// there are more, " (ほかにN件)".
std::string FailuresStatus(const std::vector<TPictureFailure>& Failures, const std::string& ListPath = std::string());
