// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting an over-full list by lowering the colour limits of its still pictures, and
// a row's transparent index when its colour limit changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "itemlist/FitColours.h"
#include "itemlist/Reload.h"
#include "itemlist/uListObj.h"
#include "tests/common/ListFixture.h"

using namespace listtest;

namespace {

// ---------------------------------------------------------------- shares

struct SharesCase {
  std::vector<int32_t> Entries;
  int32_t Budget;
  std::vector<int32_t> Shares;
};

class ProportionalSharesTest : public ::testing::TestWithParam<SharesCase> {};

TEST_P(ProportionalSharesTest, SplitsTheBudgetInProportion) {
  const SharesCase& c = GetParam();
  const std::vector<int32_t> shares = ProportionalShares(c.Entries, c.Budget);
  EXPECT_EQ(shares, c.Shares);
  EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), c.Budget);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProportionalSharesTest,
    ::testing::Values(SharesCase{{100, 100, 100}, 150, {50, 50, 50}},  // exact
                      SharesCase{{120, 60}, 156, {104, 52}},
                      // 8.3 each: the first of equal remainders takes the one left over
                      SharesCase{{10, 10, 10}, 25, {9, 8, 8}},
                      // every row keeps one entry; the large one gives what that costs
                      SharesCase{{1000, 2, 2}, 10, {8, 1, 1}},
                      // the largest remainder first: 5.4, 3.6, 1.0 of 10
                      SharesCase{{60, 40, 11}, 10, {5, 4, 1}},
                      SharesCase{{2, 2}, 2, {1, 1}}));

// ---------------------------------------------------------------- the list

class FitColoursTest : public ListTest {
 protected:
  // Adds a picture of Colors colours as row 0 with that many as its colour limit.
  void AddLimited(const std::string& Path, int Colors, uint32_t Tag) {
    AddPicture(Path, Colors, Tag);
    std::unique_ptr<TItemBaseObject> old;
    ASSERT_EQ(List->ReduceItem(Colors, false, old), "");
  }
  // Inserts a gap of Count entries as row 0.
  void AddGap(int32_t Count, bool Anim = false) {
    List->InsertGap();
    SettingsEditor gap;
    gap.NumColors = Count;
    gap.Anim = Anim;
    Edit(gap);
  }
  void Animate() {
    SettingsEditor anim;
    anim.Anim = true;
    Edit(anim);
  }
  TFitPlan Plan(bool WithUnlimited) {
    Layout = TPaletteLayout();
    List->Compose(Layout);
    return PlanColourFit(Layout, WithUnlimited);
  }
  int32_t RowsTotal() {
    TPaletteLayout layout;
    List->Compose(layout);
    return layout.RowsTotal();
  }
  TBmpItemObject& Picture(int Row) { return *dynamic_cast<TBmpItemObject*>(Box.Object(Row)); }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int i = 0; i < Box.Count(); ++i) texts.push_back(Box.Text(i));
    return texts;
  }

  // Adds sprite.bmp of WriteSprite as row 0, its background transparent.
  void AddSprite(int Colors);

  TPaletteLayout Layout;
};

TEST_F(FitColoursTest, ListThatFitsIsLeftAlone) {
  AddLimited("a.bmp", 100, 1);
  AddLimited("b.bmp", 156, 2);
  EXPECT_EQ(Plan(true).Code, TFitCode::Fits);
  const std::vector<std::string> before = Texts();
  const TColourFit fit = FitColours(*List, true);
  EXPECT_EQ(fit.Code, TFitCode::Fits);
  EXPECT_TRUE(fit.Changes.empty());
  EXPECT_TRUE(fit.Old.empty());
  EXPECT_EQ(Texts(), before);
}

TEST_F(FitColoursTest, StillPicturesShrinkInProportionAroundGapsAndAnimatedRows) {
  AddLimited("still-a.bmp", 120, 1);  // row 3 at the end
  AddLimited("anim.bmp", 50, 2);      // row 2
  Animate();
  AddGap(20);                          // row 1
  AddLimited("still-b.bmp", 60, 3);   // row 0
  ASSERT_EQ(RowsTotal(), 250);        // fits as it is
  AddGap(36, true);                    // row 0: 286 in all
  ASSERT_EQ(RowsTotal(), 286);

  const TFitPlan plan = Plan(false);
  ASSERT_EQ(plan.Code, TFitCode::Planned);
  EXPECT_EQ(plan.Total, 286);
  // 256 - 36 - 20 - 50 = 150 for the two still pictures of 60 and 120: 50 and 100.
  ASSERT_EQ(plan.Rows.size(), 2u);
  EXPECT_EQ(plan.Rows[0].Row, 1);
  EXPECT_EQ(plan.Rows[0].Target, 50);
  EXPECT_EQ(plan.Rows[0].NewLimit, 50);
  EXPECT_EQ(plan.Rows[1].Row, 4);
  EXPECT_EQ(plan.Rows[1].Target, 100);
  EXPECT_EQ(plan.Rows[1].Limit, 120);

  const TColourFit fit = FitColours(*List, false);
  EXPECT_EQ(fit.Code, TFitCode::Planned);
  EXPECT_EQ(fit.Total, 286);
  EXPECT_TRUE(fit.Fitted());
  EXPECT_EQ(fit.NewTotal, RowsTotal());
  EXPECT_LE(fit.NewTotal, 256);
  ASSERT_EQ(fit.Changes.size(), 2u);
  EXPECT_EQ(fit.Changes[0].File, "still-b.bmp");
  EXPECT_EQ(fit.Changes[0].Colors, 60);
  EXPECT_EQ(fit.Changes[0].NewLimit, 50);
  EXPECT_LE(fit.Changes[0].NewColors, 50);
  EXPECT_EQ(Picture(1).Bmp->ColorLimit, 50);
  EXPECT_EQ(Picture(4).Bmp->ColorLimit, 100);
  EXPECT_EQ(Picture(4).GetNumColors(), fit.Changes[1].NewColors);
  // The animated picture and the gaps keep their entries.
  EXPECT_EQ(Picture(3).GetNumColors(), 50);
  EXPECT_EQ(Picture(3).Bmp->ColorLimit, 50);
  EXPECT_EQ(Box.Object(0)->GetNumColors(), 36);
  EXPECT_EQ(Box.Object(2)->GetNumColors(), 20);
}

TEST_F(FitColoursTest, PuttingTheOldRowsBackUndoesTheFit) {
  AddLimited("a.bmp", 200, 1);
  AddLimited("b.bmp", 100, 2);
  Box.SetItemIndex(1);
  const std::vector<std::string> before = Texts();
  TColourFit fit = FitColours(*List, false);
  ASSERT_EQ(fit.Old.size(), 2u);
  EXPECT_NE(Texts(), before);
  EXPECT_EQ(Box.ItemIndex(), 1);  // the selection stays
  for (auto& [row, item] : fit.Old) List->SwapRow(row, std::move(item));
  EXPECT_EQ(Texts(), before);
  EXPECT_EQ(RowsTotal(), 300);
}

TEST_F(FitColoursTest, PicturesWithoutALimitShrinkOnlyWhenAsked) {
  AddPicture("a.bmp", 150, 1);
  AddLimited("b.bmp", 20, 2);
  AddPicture("c.bmp", 150, 3);
  // b alone cannot give 64 entries.
  const TFitPlan asked = Plan(false);
  EXPECT_EQ(asked.Code, TFitCode::NeedsUnlimited);
  EXPECT_EQ(asked.Unlimited, 2);
  const std::vector<std::string> before = Texts();
  const TColourFit refused = FitColours(*List, false);
  EXPECT_EQ(refused.Code, TFitCode::NeedsUnlimited);
  EXPECT_TRUE(refused.Changes.empty());
  EXPECT_EQ(Texts(), before);

  const TColourFit fit = FitColours(*List, true);
  EXPECT_EQ(fit.Code, TFitCode::Planned);
  EXPECT_TRUE(fit.Fitted());
  ASSERT_EQ(fit.Changes.size(), 3u);
  EXPECT_EQ(fit.Changes[0].Limit, kNoColorLimit);
  EXPECT_TRUE(IsColorLimit(Picture(0).Bmp->ColorLimit));
  EXPECT_TRUE(IsColorLimit(Picture(2).Bmp->ColorLimit));
}

TEST_F(FitColoursTest, ListThatCannotFitSaysSo) {
  AddLimited("a.bmp", 10, 1);
  AddGap(255);
  AddGap(5, true);
  // 260 entries that no limit can change, and one for the picture.
  const TFitPlan plan = Plan(true);
  EXPECT_EQ(plan.Code, TFitCode::CannotFit);
  EXPECT_TRUE(plan.Rows.empty());
  const TColourFit fit = FitColours(*List, true);
  EXPECT_EQ(fit.Code, TFitCode::CannotFit);
  EXPECT_TRUE(fit.Changes.empty());
  EXPECT_FALSE(fit.Fitted());
}

TEST_F(FitColoursTest, StatusNamesTheTotals) {
  TColourFit fit;
  fit.Total = 300;
  fit.NewTotal = 256;
  EXPECT_EQ(FitStatus(fit), "色数の合計を 300 から 256 にしました。");
  fit.NewTotal = 260;
  fit.Failures.push_back({0, "gone.bmp", "Error!!ファイルが開けません"});
  EXPECT_EQ(FitStatus(fit),
            "色数の合計を 300 から 260 にしました。まだ 256 を 4 色超えています。 / gone.bmp: "
            "Error!!ファイルが開けません");
}

// ---------------------------------------------------------------- the transparent index

// A sprite: a block of Colors colours, each far from magenta, on a magenta
// background, whose index is Colors once the palette is compacted.
void WriteSprite(const std::string& Path, int Colors) {
  testbmp::Fields fields;
  for (uint32_t n = 0; n < 255; ++n) fields.palette[n] = 0x202020 + (n & 0x3F) * 2 + (n >> 6) * 0x3000;
  fields.palette[255] = 0xFF00FF;
  for (int j = 0; j < kBmpHeight; ++j)
    for (int x = 0; x < kBmpWidth; ++x) {
      const bool inside = x >= 40 && x < 280 && j >= 50 && j < 350;
      fields.pixels[static_cast<size_t>(j * kBmpWidth + x)] = inside ? static_cast<uint8_t>((x + j) % Colors) : 255;
    }
  ASSERT_TRUE(testbmp::WriteFile(Path, testbmp::Build(fields)));
}

void FitColoursTest::AddSprite(int Colors) {
  WriteSprite("sprite.bmp", Colors);
  ASSERT_EQ(List->AddBmp("sprite.bmp"), "画像を読み込みました。");
  SettingsEditor transparent;
  transparent.Transparent = Colors;
  Edit(transparent);
}

// Whether Picture's transparent index holds exactly the background of WriteSprite.
::testing::AssertionResult TransparentIsTheBackground(const T256BmpObject& Picture) {
  if (!IsPaletteIndex(Picture.Transparent)) return ::testing::AssertionFailure() << "no transparent index";
  for (int j = 0; j < kBmpHeight; ++j)
    for (int x = 0; x < kBmpWidth; ++x) {
      const bool inside = x >= 40 && x < 280 && j >= 50 && j < 350;
      const bool transparent = Picture.Pixels[static_cast<size_t>(j * kBmpWidth + x)] == Picture.Transparent;
      if (transparent == inside)
        return ::testing::AssertionFailure() << "pixel " << x << ", " << j << (inside ? " is" : " is not")
                                             << " transparent";
    }
  return ::testing::AssertionSuccess();
}

TEST_F(FitColoursTest, ReducedRowKeepsItsTransparentPixels) {
  AddSprite(100);
  ASSERT_TRUE(TransparentIsTheBackground(*Picture(0).Bmp));

  std::unique_ptr<TItemBaseObject> old;
  EXPECT_EQ(List->ReduceItem(8, false, old), "");
  ASSERT_LE(Picture(0).Bmp->NumColors, 8);
  EXPECT_TRUE(TransparentIsTheBackground(*Picture(0).Bmp));
  // And back to the file's own colours.
  EXPECT_EQ(List->ReduceItem(kNoColorLimit, false, old), "");
  EXPECT_EQ(Picture(0).Bmp->Transparent, 100);
  EXPECT_TRUE(TransparentIsTheBackground(*Picture(0).Bmp));
}

TEST_F(FitColoursTest, FittedRowKeepsItsTransparentPixels) {
  AddSprite(120);
  AddGap(200);
  const TFitPlan plan = Plan(true);
  ASSERT_EQ(plan.Code, TFitCode::Planned);
  // 56 entries, and the transparent colour that takes none.
  ASSERT_EQ(plan.Rows.size(), 1u);
  EXPECT_EQ(plan.Rows[0].Target, 56);
  EXPECT_EQ(plan.Rows[0].NewLimit, 57);

  const TColourFit fit = FitColours(*List, true);
  EXPECT_TRUE(fit.Fitted());
  EXPECT_TRUE(fit.SharedTransparent.empty());
  EXPECT_TRUE(TransparentIsTheBackground(*Picture(1).Bmp));
  EXPECT_LE(Picture(1).GetNumColors(), 56);
}

// When a limit merges the transparent colour with painted colours, the status says
// that those pixels become transparent too.
TEST_F(FitColoursTest, ReducedRowSaysWhenOtherPixelsTurnTransparent) {
  AddPicture("near.bmp", 60, 1);  // neighbouring entries differ by one step of each channel
  SettingsEditor transparent;
  transparent.Transparent = 0;
  Edit(transparent);
  std::unique_ptr<TItemBaseObject> old;
  EXPECT_EQ(List->ReduceItem(2, false, old), SharedTransparentText("near.bmp"));
  EXPECT_TRUE(IsPaletteIndex(Picture(0).Bmp->Transparent));
}

}  // namespace
