// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a command is about to write, checked against the files it reads (the
// pictures of the list's rows and the list file) and against one another, by the
// files the names come to, however they are spelt.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "itemlist/uListObj.h"
#include "platform/fileid.h"

// An output that lands on a file the command already reads or writes.
struct TOutputClash {
  enum class TKind : uint8_t { None, Picture, ListFile, Output };
  TKind Kind = TKind::None;
  int Row = -1;       // Picture: the first row, top first, whose picture it is
  size_t Output = 0;  // Output: the earlier output it names again, in the order added
  explicit operator bool() const { return Kind != TKind::None; }
};

class TOutputCheck {
 public:
  // The pictures of List's rows are read, and the list file ListFile when one is named.
  explicit TOutputCheck(TItemListObject& List, const std::string& ListFile = std::string());

  // Checks Path against the files read and the outputs added before it; Path is an
  // output from then on.
  TOutputClash Add(const std::string& Path);

 private:
  std::vector<std::pair<TFileIdentity, int>> FPictures;  // with their rows, sorted
  std::optional<TFileIdentity> FListFile;
  std::vector<std::optional<TFileIdentity>> FOutputs;
};
