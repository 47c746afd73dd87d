// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "items/PictureFailure.h"

// Words picture failures in layers: a status line starts from its first failure's text, which
// gains a list position only when both path and line are known.
std::string LineText(const std::string& File, int Line, const std::string& Text) {
  return File + ":" + std::to_string(Line) + ": " + Text;
}

std::string FailureText(const TPictureFailure& Failure, const std::string& ListPath) {
  const std::string text = Failure.Path + ": " + Failure.Text;
  return ListPath.empty() || Failure.Line <= 0 ? text : LineText(ListPath, Failure.Line, text);
}

std::string FailuresStatus(const std::vector<TPictureFailure>& Failures, const std::string& ListPath) {
  // front() below is undefined on an empty vector.
  if (Failures.empty()) return std::string();
  std::string status = FailureText(Failures.front(), ListPath);
  // The first failure is already spelt out, so three failures give 2 here.
  if (Failures.size() > 1) status += " (ほかに" + std::to_string(Failures.size() - 1) + "件)";
  return status;
}
