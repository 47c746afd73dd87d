// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fitting an over-full list into the 256 palette entries by lowering the colour
// limits of its still pictures, each in proportion to the entries it takes now. The
// gaps and the animated rows keep their entries, so the animated block stays as it
// is; a still picture without a colour limit is given one only when asked.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "itemlist/PaletteLayout.h"
#include "itemlist/uListObj.h"
#include "items/PictureFailure.h"

// A still picture row whose entries are to shrink.
struct TFitRow {
  int Row = -1;                      // top row first
  int32_t Entries = 0;               // the entries it takes now
  int32_t Target = 0;                // the entries it is to take
  int32_t Limit = kNoColorLimit;     // its colour limit now
  int32_t NewLimit = kNoColorLimit;  // the limit that gives Target entries
};

enum class TFitCode : uint8_t {
  Fits,            // the rows need no more than 256 entries: nothing to do
  Planned,         // the planned rows shrink and the list fits
  NeedsUnlimited,  // it fits only when still pictures without a colour limit get one
  CannotFit,       // the gaps, the animated rows and one entry for each still picture
                   // that may shrink need more than 256 entries already
};

struct TFitPlan {
  TFitCode Code = TFitCode::Fits;
  std::vector<TFitRow> Rows;  // Planned: the rows that shrink, top first
  int32_t Total = 0;          // the entries the rows need now
  int Unlimited = 0;          // still pictures without a colour limit that could shrink
};

// The plan for the list as Layout, just composed, has it. WithUnlimited lets still
// pictures without a colour limit shrink too.
TFitPlan PlanColourFit(const TPaletteLayout& Layout, bool WithUnlimited);

// Budget entries shared among rows that take Entries now, in proportion to them:
// each at least 1 and at most its own, the largest remainders rounded up (the first
// of equal ones). Needs Entries.size() <= Budget < the sum of Entries.
std::vector<int32_t> ProportionalShares(const std::vector<int32_t>& Entries, int32_t Budget);

// One row as fitting changed it.
struct TFitChange {
  int Row = -1;
  std::string File;  // as the row names it
  int32_t Colors = 0, NewColors = 0;                   // its colour count before and after
  int32_t Limit = kNoColorLimit, NewLimit = kNoColorLimit;  // its colour limit before and after
};

// What fitting the list came to.
struct TColourFit {
  TFitCode Code = TFitCode::Fits;  // the first plan's: Planned when rows were changed
  std::vector<TFitChange> Changes;  // top first
  int32_t Total = 0;                // the entries the rows needed before
  int32_t NewTotal = 0;             // and need now
  // The items the changed rows had, to undo the fit or to put them back.
  std::vector<std::pair<int, std::unique_ptr<TItemBaseObject>>> Old;
  std::vector<TPictureFailure> Failures;        // files that now fail; their rows stay
  std::vector<std::string> SharedTransparent;   // pictures whose transparent index now
                                                // names pixels that were not transparent
  bool Fitted() const { return NewTotal <= kPaletteEntries; }
};

// Plans and loads every planned row again with its new limit (its dithering and
// other settings kept, its transparent index following its pixels), in a few rounds
// when a picture takes more entries than its limit promised; the list recounts and
// keeps its selection.
TColourFit FitColours(TItemListObject& List, bool WithUnlimited);

// What the fit did to the total: "色数の合計を 300 から 256 にしました。", and how far it is
// still over when it is.
std::string FitTotalText(const TColourFit& Fit);
// What else there is to tell, a line each: the files that failed, the pictures whose
// transparent index now names other pixels too.
std::vector<std::string> FitNotes(const TColourFit& Fit);
// One line for the status bar: the total, then the notes.
std::string FitStatus(const TColourFit& Fit);

// Why a list cannot be fitted (TFitCode::CannotFit), and that it fits already.
extern const char* const kCannotFitText;
extern const char* const kFitsText;
