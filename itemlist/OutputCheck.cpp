// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/OutputCheck.h"

#include <algorithm>
#include <unordered_set>

TOutputCheck::TOutputCheck(TItemListObject& List, const std::string& ListFile) {
  // A picture named by many rows is looked at once.
  std::unordered_set<std::string> seen;
  for (int row = 0; row < List.ListBox.Count(); ++row) {
    auto* picture = dynamic_cast<TBmpItemObject*>(List.ListBox.Object(row));
    // The set compares names as spelt, so two spellings of one file both pass and give two entries
    // with equal identities; the sort below keeps the upper row first. A name that yields no
    // identity is left out and can never clash.
    if (!picture || !seen.insert(picture->GetFileName()).second) continue;
    if (std::optional<TFileIdentity> identity = FileIdentity(picture->GetFileName()))
      FPictures.emplace_back(std::move(*identity), row);
  }
  // The first row of every file comes first among its equals.
  std::stable_sort(FPictures.begin(), FPictures.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (!ListFile.empty()) FListFile = FileIdentity(ListFile);
}

// A path that matches several files is reported once: as a picture, else as the list file, else as
// an earlier output.
TOutputClash TOutputCheck::Add(const std::string& Path) {
  TOutputClash clash;
  const std::optional<TFileIdentity> identity = FileIdentity(Path);
  if (identity) {
    // Needs the order made in the constructor, and lands on the first of equal entries, which is
    // the topmost row.
    const auto picture = std::lower_bound(FPictures.begin(), FPictures.end(), *identity,
                                          [](const auto& entry, const TFileIdentity& key) { return entry.first < key; });
    if (picture != FPictures.end() && picture->first == *identity) {
      clash.Kind = TOutputClash::TKind::Picture;
      clash.Row = picture->second;
    } else if (FListFile == identity) {
      clash.Kind = TOutputClash::TKind::ListFile;
    } else if (const auto earlier = std::find(FOutputs.begin(), FOutputs.end(), identity); earlier != FOutputs.end()) {
      clash.Kind = TOutputClash::TKind::Output;
      clash.Output = static_cast<size_t>(earlier - FOutputs.begin());
    }
  }
  // Stored even when it is empty or clashes, so that positions match the order of the calls.
  // Adding a, b and a again reports Output 0 for the third and still makes it entry 2.
  FOutputs.push_back(identity);
  return clash;
}
