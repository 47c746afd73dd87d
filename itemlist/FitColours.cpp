// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/FitColours.h"

#include <algorithm>
#include <numeric>

#include "itemlist/Reload.h"

namespace {

// A picture that takes more entries than its new limit promised (its transparent
// index lost, say) is fitted again; a round that changes nothing ends it.
constexpr int kFitRounds = 4;

// The still picture rows a fit may shrink: they take two entries or more.
struct TShrinkable {
  std::vector<int> Rows;
  int64_t Entries = 0;
};

TShrinkable Shrinkable(const TPaletteLayout& Layout, bool WithUnlimited) {
  TShrinkable found;
  for (size_t i = 0; i < Layout.Rows.size(); ++i) {
    const TRowLayout& row = Layout.Rows[i];
    const auto* picture = dynamic_cast<const TBmpItemObject*>(row.Item);
    if (!picture || row.Anim || row.Count < 2) continue;
    if (!WithUnlimited && !IsColorLimit(picture->Bmp->ColorLimit)) continue;
    found.Rows.push_back(static_cast<int>(i));
    found.Entries += row.Count;
  }
  return found;
}

// The entries left for the shrinkable rows when the others keep theirs.
int64_t BudgetFor(const TPaletteLayout& Layout, const TShrinkable& Rows) {
  return kPaletteEntries - (int64_t{Layout.RowsTotal()} - Rows.Entries);
}

bool CanShrinkInto(const TShrinkable& Rows, int64_t Budget) {
  return !Rows.Rows.empty() && Budget >= static_cast<int64_t>(Rows.Rows.size());
}

}  // namespace

std::vector<int32_t> ProportionalShares(const std::vector<int32_t>& Entries, int32_t Budget) {
  const int64_t sum = std::accumulate(Entries.begin(), Entries.end(), int64_t{0});
  // A share is exact at Entries[i] * Budget / sum; compared as multiples of sum.
  std::vector<int32_t> shares;
  int64_t given = 0;
  for (int32_t entries : Entries) {
    shares.push_back(static_cast<int32_t>(std::max<int64_t>(1, int64_t{entries} * Budget / sum)));
    given += shares.back();
  }
  auto over = [&](size_t i) { return int64_t{shares[i]} * sum - int64_t{Entries[i]} * Budget; };
  // The ones raised to 1 may have given too much: take it back where a share is
  // furthest above its exact value.
  while (given > Budget) {
    size_t most = Entries.size();
    for (size_t i = 0; i < Entries.size(); ++i)
      if (shares[i] > 1 && (most == Entries.size() || over(i) > over(most))) most = i;
    if (most == Entries.size()) break;  // fewer entries than rows: not a budget it takes
    --shares[most];
    --given;
  }
  // The rest to the shares furthest below their exact value.
  while (given < Budget) {
    size_t most = Entries.size();
    for (size_t i = 0; i < Entries.size(); ++i)
      if (shares[i] < Entries[i] && (most == Entries.size() || over(i) < over(most))) most = i;
    if (most == Entries.size()) break;  // the budget holds them all
    ++shares[most];
    ++given;
  }
  return shares;
}

TFitPlan PlanColourFit(const TPaletteLayout& Layout, bool WithUnlimited) {
  TFitPlan plan;
  plan.Total = Layout.RowsTotal();
  const TShrinkable limited = Shrinkable(Layout, false);
  const TShrinkable all = Shrinkable(Layout, true);
  plan.Unlimited = static_cast<int>(all.Rows.size() - limited.Rows.size());
  if (!Layout.Overfull()) return plan;

  const TShrinkable& rows = WithUnlimited ? all : limited;
  const int64_t budget = BudgetFor(Layout, rows);
  if (!CanShrinkInto(rows, budget)) {
    plan.Code = !WithUnlimited && plan.Unlimited > 0 && CanShrinkInto(all, BudgetFor(Layout, all))
                    ? TFitCode::NeedsUnlimited
                    : TFitCode::CannotFit;
    return plan;
  }
  std::vector<int32_t> entries;
  for (int row : rows.Rows) entries.push_back(Layout.Rows[static_cast<size_t>(row)].Count);
  const std::vector<int32_t> shares = ProportionalShares(entries, static_cast<int32_t>(budget));
  plan.Code = TFitCode::Planned;
  for (size_t i = 0; i < rows.Rows.size(); ++i) {
    if (shares[i] >= entries[i]) continue;
    const TRowLayout& row = Layout.Rows[static_cast<size_t>(rows.Rows[i])];
    const T256BmpObject& picture = *static_cast<const TBmpItemObject*>(row.Item)->Bmp;
    TFitRow fit;
    fit.Row = rows.Rows[i];
    fit.Entries = entries[i];
    fit.Target = shares[i];
    fit.Limit = picture.ColorLimit;
    // The transparent index takes a colour of the picture but no entry.
    fit.NewLimit = shares[i] + (HasTransparent(picture.Transparent) ? 1 : 0);
    plan.Rows.push_back(fit);
  }
  return plan;
}

TColourFit FitColours(TItemListObject& List, bool WithUnlimited) {
  TColourFit fit;
  bool counted = false;  // fit.NewTotal counts the rows as they are now
  for (int round = 0; round < kFitRounds; ++round) {
    TPaletteLayout layout;
    List.Compose(layout);
    const TFitPlan plan = PlanColourFit(layout, WithUnlimited);
    if (round == 0) {
      fit.Code = plan.Code;
      fit.Total = plan.Total;
    }
    fit.NewTotal = plan.Total;
    counted = true;
    if (plan.Code != TFitCode::Planned) break;
    bool changed = false;
    const size_t failures = fit.Failures.size();
    for (const TFitRow& row : plan.Rows) {
      auto* picture = dynamic_cast<TBmpItemObject*>(List.ListBox.Object(row.Row));
      TReloadedRow reduced = ReloadWithLimit(*picture, row.NewLimit, picture->Bmp->Dither, List.Editor);
      if (!reduced.Item) {
        fit.Failures.push_back({0, reduced.File, reduced.Failure});
        continue;
      }
      const int32_t colors = reduced.Item->Bmp->NumColors;
      if (reduced.SharedTransparent &&
          std::find(fit.SharedTransparent.begin(), fit.SharedTransparent.end(), reduced.File) ==
              fit.SharedTransparent.end())
        fit.SharedTransparent.push_back(reduced.File);
      std::unique_ptr<TItemBaseObject> old = List.SwapRow(row.Row, std::move(reduced.Item));
      auto change = std::find_if(fit.Changes.begin(), fit.Changes.end(),
                                 [&](const TFitChange& c) { return c.Row == row.Row; });
      if (change == fit.Changes.end()) {
        // The row's item before the fit; those of later rounds are dropped.
        const T256BmpObject& before = *static_cast<TBmpItemObject*>(old.get())->Bmp;
        fit.Changes.push_back({row.Row, reduced.File, before.NumColors, colors, before.ColorLimit, row.NewLimit});
        fit.Old.emplace_back(row.Row, std::move(old));
      } else {
        change->NewColors = colors;
        change->NewLimit = row.NewLimit;
      }
      changed = true;
      counted = false;
    }
    // A file that fails would fail again: what it could not give stays over.
    if (!changed || fit.Failures.size() > failures) break;
  }
  if (!counted) {
    TPaletteLayout layout;
    List.Compose(layout);
    fit.NewTotal = layout.RowsTotal();
  }
  std::sort(fit.Changes.begin(), fit.Changes.end(), [](const TFitChange& a, const TFitChange& b) { return a.Row < b.Row; });
  return fit;
}

const char* const kCannotFitText =
    "隙間とアニメーションする行で色が足りないため、静止画の色数を減らしても 256 色に収まりません。";
const char* const kFitsText = "色数の合計は 256 以内です。";

std::string FitTotalText(const TColourFit& Fit) {
  std::string text = "色数の合計を " + std::to_string(Fit.Total) + " から " + std::to_string(Fit.NewTotal) + " にしました。";
  if (!Fit.Fitted()) text += "まだ 256 を " + std::to_string(int64_t{Fit.NewTotal} - kPaletteEntries) + " 色超えています。";
  return text;
}

std::vector<std::string> FitNotes(const TColourFit& Fit) {
  std::vector<std::string> notes;
  for (const TPictureFailure& failure : Fit.Failures) notes.push_back(FailureText(failure));
  for (const std::string& file : Fit.SharedTransparent) notes.push_back(SharedTransparentText(file));
  return notes;
}

std::string FitStatus(const TColourFit& Fit) {
  std::string status = FitTotalText(Fit);
  for (const std::string& note : FitNotes(Fit)) status += " / " + note;
  return status;
}
