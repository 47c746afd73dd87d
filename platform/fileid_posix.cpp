// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A file is its device and inode.
#include <sys/stat.h>

#include "platform/fileid.h"

bool SameFile(const std::string& A, const std::string& B) {
  struct stat a {}, b {};
  return stat(A.c_str(), &a) == 0 && stat(B.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
