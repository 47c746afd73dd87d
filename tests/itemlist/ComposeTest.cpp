// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "itemlist/uListObj.h"
#include "platform/strtoint.h"
#include "tests/common/ListFixture.h"

using namespace listtest;

namespace {

constexpr uint32_t kTagA = 0x40;  // palette tags of the test pictures
constexpr uint32_t kTagB = 0x10;

// The result file as it must be: written headers, the palette entry (as a quad) of
// every index, the index of every pixel in file order.
std::vector<uint8_t> ExpectedFile(const std::function<uint32_t(int)>& Entry,
                                  const std::function<uint8_t(int)>& Pixel, uint32_t ClrImportant) {
  testbmp::Fields fields;
  fields.biClrImportant = ClrImportant;
  for (int e = 0; e < 256; ++e) fields.palette[static_cast<size_t>(e)] = Entry(e);
  for (int p = 0; p < 128000; ++p) fields.pixels[static_cast<size_t>(p)] = Pixel(p);
  return testbmp::Build(fields);
}

::testing::AssertionResult SameBytes(const std::vector<uint8_t>& Actual, const std::vector<uint8_t>& Expected) {
  if (Actual.size() != Expected.size())
    return ::testing::AssertionFailure() << "size " << Actual.size() << ", expected " << Expected.size();
  for (size_t i = 0; i < Actual.size(); ++i) {
    if (Actual[i] != Expected[i]) {
      auto failure = ::testing::AssertionFailure() << "byte " << i << " is " << int(Actual[i]) << ", expected "
                                                   << int(Expected[i]);
      if (i >= 54 && i < 1078) failure << " (palette entry " << (i - 54) / 4 << ")";
      if (i >= 1078) failure << " (pixel " << i - 1078 << ")";
      return failure;
    }
  }
  return ::testing::AssertionSuccess();
}

// Palette entry e of a composite where a picture's colours 0 .. Count - 1 begin at
// Offset (modulo 256); 0 when e is outside.
uint32_t RangeEntry(int e, int Offset, int Count, uint32_t Tag) {
  int k = ((e - Offset) % 256 + 256) % 256;
  return k < Count ? TaggedQuad(static_cast<uint32_t>(k), Tag) : 0;
}

bool PaintedByMask1(int p) { return (p % 320) % 2 == 0 && (p / 320) % 2 == 0; }

class ComposeTest : public ListTest {
 protected:
  // Rows from the top: A (13 colours, transparent 12, animated), gap of 4
  // (animated), B (100 colours, still), free row. A's pixels 0 to 11 use its
  // colours 0 to 11; the rest of A is transparent, so B shows there.
  void BuildWorkedExample() {
    AddPicture("b.bmp", 100, kTagB);
    List->InsertGap();
    SettingsEditor gap;
    gap.NumColors = 4;
    gap.Anim = true;
    Edit(gap);
    WritePicture("a.bmp", [](int p) { return static_cast<uint8_t>(p < 13 ? p : 12); }, kTagA);
    ASSERT_EQ(List->AddBmp("a.bmp"), "画像を読み込みました。");
    SettingsEditor a;
    a.Transparent = 12;
    a.Anim = true;
    Edit(a);
    ASSERT_EQ(Total.GetText(), "116");
    ASSERT_EQ(List->RestItem->NumColors, 140);
  }

  // Adds a picture of Colors colours in kTagA that paints only bit 1 of every cell
  // (even columns of even file rows); its pixel p holds (p / 2) % Colors, so the
  // painted pixels still use every colour.
  void AddMask1Picture(const std::string& Path, int Colors) {
    WritePicture(Path, [Colors](int p) { return static_cast<uint8_t>((p / 2) % Colors); }, kTagA);
    ASSERT_EQ(List->AddBmp(Path), "画像を読み込みました。");
    SettingsEditor mask;
    mask.ShowMask = 1;
    Edit(mask);
  }

  std::vector<uint8_t> Saved(const std::string& Name) { return testbmp::ReadFile(Name); }
};

struct WorkedExampleCase {
  const char* Label;
  bool FreeRowAtTop;
  int OffsetA, OffsetGap, OffsetB, OffsetFree;
};

class WorkedExampleTest : public ComposeTest, public ::testing::WithParamInterface<WorkedExampleCase> {};

TEST_P(WorkedExampleTest, RangesInTheSavedFile) {
  const WorkedExampleCase& c = GetParam();
  BuildWorkedExample();
  auto* a = dynamic_cast<TBmpItemObject*>(Box.Object(0));
  auto* gap = dynamic_cast<TOfsItemObject*>(Box.Object(1));
  auto* b = dynamic_cast<TBmpItemObject*>(Box.Object(2));
  ASSERT_TRUE(a && gap && b);
  if (c.FreeRowAtTop) {
    Box.SetItemIndex(3);
    for (int i = 0; i < 3; ++i) List->MoveUp();
    ASSERT_EQ(Box.Object(0), List->RestItem);
  }
  AnimColors.SetText("16");

  std::unique_ptr<T256BmpObject> composite = List->Compose();
  EXPECT_EQ(a->Bmp->ColorOffset, c.OffsetA);
  EXPECT_EQ(gap->ColorOffset, c.OffsetGap);
  EXPECT_EQ(b->Bmp->ColorOffset, c.OffsetB);
  EXPECT_EQ(List->RestItem->ColorOffset, c.OffsetFree);
  EXPECT_EQ(composite->NumColors, 256);
  EXPECT_TRUE(composite->Loaded);
  EXPECT_EQ(composite->Message, "合成終了");

  EXPECT_EQ(List->SaveAs("out.bmp"), "out.bmpに保存しました。");
  auto expected = ExpectedFile(
      [&](int e) { return RangeEntry(e, c.OffsetB, 100, kTagB) | RangeEntry(e, c.OffsetA, 12, kTagA); },
      [&](int p) { return static_cast<uint8_t>(p < 12 ? c.OffsetA + p : c.OffsetB + p % 100); }, 240);
  EXPECT_TRUE(SameBytes(Saved("out.bmp"), expected));
}

INSTANTIATE_TEST_SUITE_P(Compose, WorkedExampleTest,
                         ::testing::Values(WorkedExampleCase{"FreeRowLast", false, 244, 240, 140, 0},
                                           WorkedExampleCase{"FreeRowAtTop", true, 244, 240, 0, 100}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ComposeTest, SavingTwiceWritesTheSameBytes) {
  BuildWorkedExample();
  EXPECT_EQ(List->SaveAs("first.bmp"), "first.bmpに保存しました。");
  EXPECT_EQ(List->SaveAs("second.bmp"), "second.bmpに保存しました。");
  std::vector<uint8_t> first = Saved("first.bmp");
  EXPECT_EQ(first.size(), 129078u);
  EXPECT_EQ(first, Saved("second.bmp"));
}

// Still pictures only, free row last: the free entries from 0, then the bottom
// picture, then the top one up to 255. The top picture paints only bit 1 of every
// cell, so the bottom one shows elsewhere.
TEST_F(ComposeTest, StillPicturesFillUpTo255) {
  AddPicture("q.bmp", 50, kTagB);
  AddMask1Picture("p.bmp", 30);
  ASSERT_EQ(List->RestItem->NumColors, 176);

  EXPECT_EQ(List->SaveAs("still.bmp"), "still.bmpに保存しました。");
  auto expected = ExpectedFile(
      [](int e) { return RangeEntry(e, 176, 50, kTagB) | RangeEntry(e, 226, 30, kTagA); },
      [](int p) { return static_cast<uint8_t>(PaintedByMask1(p) ? 226 + (p / 2) % 30 : 176 + p % 50); }, 256);
  EXPECT_TRUE(SameBytes(Saved("still.bmp"), expected));
}

// Total 300, free row -44: the ranges wrap around the palette and the top picture's
// colours win where they overlap.
TEST_F(ComposeTest, OverfullListWrapsAround) {
  AddPicture("p2.bmp", 100, kTagB);
  AddMask1Picture("p1.bmp", 200);
  ASSERT_EQ(Total.GetText(), "300");
  ASSERT_EQ(List->RestItem->NumColors, -44);

  std::unique_ptr<T256BmpObject> composite = List->Compose();
  EXPECT_EQ(List->RestItem->ColorOffset, 0);
  EXPECT_EQ(dynamic_cast<TBmpItemObject&>(*Box.Object(1)).Bmp->ColorOffset, -44);
  EXPECT_EQ(dynamic_cast<TBmpItemObject&>(*Box.Object(0)).Bmp->ColorOffset, 56);
  EXPECT_EQ(composite->NumColors, 256);

  EXPECT_EQ(List->SaveAs("over.bmp"), "over.bmpに保存しました。");
  auto expected = ExpectedFile(
      [](int e) { return e < 56 ? TaggedQuad(static_cast<uint32_t>(e + 44), kTagB) : RangeEntry(e, 56, 200, kTagA); },
      [](int p) { return static_cast<uint8_t>(PaintedByMask1(p) ? 56 + (p / 2) % 200 : (p % 100 - 44 + 256) % 256); },
      256);
  EXPECT_TRUE(SameBytes(Saved("over.bmp"), expected));
}

// A gap of -10 below a picture gives its entries back; above it, it makes the
// picture's need overrun the palette, so the picture is refused and not painted,
// while the composite still counts as loaded and is saved.
struct NegativeGapCase {
  const char* Label;
  bool GapOnTop;
  int PictureOffset;
  bool Painted;
};

class NegativeGapTest : public ComposeTest, public ::testing::WithParamInterface<NegativeGapCase> {};

TEST_P(NegativeGapTest, SavedFile) {
  const NegativeGapCase& c = GetParam();
  if (!c.GapOnTop) {
    List->InsertGap();
    SettingsEditor gap;
    gap.NumColors = -10;
    Edit(gap);
  }
  AddPicture("p.bmp", 20, kTagA);
  if (c.GapOnTop) {
    List->InsertGap();
    SettingsEditor gap;
    gap.NumColors = -10;
    Edit(gap);
  }
  ASSERT_EQ(Total.GetText(), "10");

  EXPECT_EQ(List->SaveAs("neg.bmp"), "neg.bmpに保存しました。");
  int offset = c.PictureOffset;
  auto expected =
      c.Painted ? ExpectedFile([&](int e) { return RangeEntry(e, offset, 20, kTagA); },
                               [&](int p) { return static_cast<uint8_t>(offset + p % 20); }, 256)
                : ExpectedFile([](int) { return 0u; }, [](int) { return uint8_t{0}; }, 256);
  EXPECT_TRUE(SameBytes(Saved("neg.bmp"), expected));
  auto* picture = dynamic_cast<TBmpItemObject*>(Box.Object(c.GapOnTop ? 1 : 0));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Bmp->ColorOffset, c.PictureOffset);

  TPaletteLayout layout;
  List->Compose(layout);
  EXPECT_EQ(layout.RefusedRows(), c.Painted ? std::vector<int>{} : std::vector<int>{c.GapOnTop ? 1 : 0});
  EXPECT_EQ(layout.NegativeRows(), std::vector<int>{c.GapOnTop ? 0 : 1});
  EXPECT_FALSE(layout.Overfull());
}

INSTANTIATE_TEST_SUITE_P(Compose, NegativeGapTest,
                         ::testing::Values(NegativeGapCase{"GapBelowPicture", false, 236, true},
                                           NegativeGapCase{"GapAbovePicture", true, 246, false}),
                         [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- the palette layout

// The layout that Compose records: every row's range, the owner of every entry.
TEST_F(ComposeTest, LayoutOfTheWorkedExample) {
  BuildWorkedExample();
  TPaletteLayout layout;
  std::unique_ptr<T256BmpObject> composite = List->Compose(layout);
  ASSERT_EQ(layout.Rows.size(), 4u);
  struct TExpected {
    int32_t Offset, Count;
    bool Anim, Picture;
  };
  const TExpected rows[] = {{244, 12, true, true}, {240, 4, true, false}, {140, 100, false, true}, {0, 140, false, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout.Rows[i].Item, Box.Object(i));
    EXPECT_EQ(layout.Rows[i].Offset, rows[i].Offset);
    EXPECT_EQ(layout.Rows[i].Count, rows[i].Count);
    EXPECT_EQ(layout.Rows[i].Anim, rows[i].Anim);
    EXPECT_EQ(layout.Rows[i].Picture, rows[i].Picture);
    EXPECT_FALSE(layout.Rows[i].Refused);
  }
  EXPECT_EQ(layout.RestRow, 3);
  EXPECT_EQ(layout.StillTotal, 240);
  EXPECT_EQ(layout.AnimTotal, 16);
  for (int e = 0; e < 256; ++e) {
    const int owner = e < 140 ? 3 : e < 240 ? 2 : e < 244 ? 1 : 0;
    EXPECT_EQ(layout.Slots[e].Owner, owner) << "entry " << e;
    EXPECT_EQ(layout.Slots[e].Claims, 1) << "entry " << e;
  }
  EXPECT_TRUE(layout.Overlaps().empty());
  EXPECT_TRUE(layout.RefusedRows().empty());
  EXPECT_TRUE(layout.NegativeRows().empty());
  EXPECT_FALSE(layout.Overfull());
  EXPECT_EQ(layout.RowsTotal(), 116);
}

// Over-full: the lower picture's range wraps round below 0 and the upper one's
// overlaps it; the upper row owns the shared entries, as it paints last.
TEST_F(ComposeTest, LayoutOfAnOverfullList) {
  AddPicture("p2.bmp", 100, kTagB);
  AddMask1Picture("p1.bmp", 200);
  TPaletteLayout layout;
  List->Compose(layout);
  EXPECT_EQ(layout.NegativeRows(), std::vector<int>{2});  // the free row holds -44
  EXPECT_TRUE(layout.Overfull());
  EXPECT_EQ(layout.RowsTotal(), 300);
  std::vector<int> overlaps;
  for (int e = 212; e < 256; ++e) overlaps.push_back(e);
  EXPECT_EQ(layout.Overlaps(), overlaps);
  EXPECT_EQ(layout.Slots[0].Owner, 1);
  EXPECT_EQ(layout.Slots[55].Owner, 1);
  EXPECT_EQ(layout.Slots[56].Owner, 0);
  EXPECT_EQ(layout.Slots[211].Claims, 1);
  EXPECT_EQ(layout.Slots[212].Owner, 0);
  EXPECT_EQ(layout.Slots[212].Claims, 2);
}

// A range longer than the palette holds every entry once; an empty one none.
TEST(PaletteLayoutTest, ClaimsAreCountedOncePerRow) {
  TPaletteLayout layout;
  layout.Rows.resize(3);
  layout.Rows[0].Offset = 10;
  layout.Rows[0].Count = 1000;
  layout.Rows[1].Offset = 255;
  layout.Rows[1].Count = 2;
  layout.Rows[2].Offset = 7;
  layout.Rows[2].Count = -5;
  for (int row = 2; row >= 0; --row) layout.Claim(row);
  EXPECT_EQ(layout.Slots[255].Claims, 2);
  EXPECT_EQ(layout.Slots[0].Claims, 2);
  EXPECT_EQ(layout.Slots[1].Claims, 1);
  EXPECT_EQ(layout.Slots[7].Claims, 1);
  EXPECT_EQ(layout.Slots[0].Owner, 0);  // row 0 claims last
}

// ---------------------------------------------------------------- without pictures

class NoPictureTest : public ComposeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoPictureTest, SaveWritesNothingPreviewWritesBlack) {
  if (GetParam()) {
    List->InsertGap();
    List->InsertGap();
    SettingsEditor anim;
    anim.Anim = true;
    anim.NumColors = 30;
    Edit(anim);
  }
  AnimColors.SetText("not a number");  // neither command reads it without a picture
  EXPECT_EQ(List->SaveAs("none.bmp"), "Error!!拡張子がBMPではありません");
  EXPECT_FALSE(Exists("none.bmp"));

  EXPECT_EQ(List->Preview(), "preview.bmpに保存しました。");
  auto expected = ExpectedFile([](int) { return 0u; }, [](int) { return uint8_t{0}; }, 256);
  EXPECT_TRUE(SameBytes(Saved("preview.bmp"), expected));
}

INSTANTIATE_TEST_SUITE_P(Compose, NoPictureTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "GapsOnly" : "NewList"); });

TEST_F(ComposeTest, PreviewIgnoresTheAnimationColourBox) {
  BuildWorkedExample();
  AnimColors.SetText("abc");
  EXPECT_EQ(List->Preview(), "preview.bmpに保存しました。");
  std::vector<uint8_t> preview = Saved("preview.bmp");
  AnimColors.SetText("0");
  List->SaveAs("saved.bmp");
  EXPECT_EQ(preview, Saved("saved.bmp"));
}

// ---------------------------------------------------------------- animation colour box

struct AnimColorsCase {
  const char* Text;
  uint32_t ClrImportant;
};

class AnimColorsTest : public ComposeTest, public ::testing::WithParamInterface<AnimColorsCase> {};

TEST_P(AnimColorsTest, HeaderGets256Minus) {
  AddPicture("p.bmp", 3);
  AnimColors.SetText(GetParam().Text);
  EXPECT_EQ(List->SaveAs("a.bmp"), "a.bmpに保存しました。");
  std::vector<uint8_t> file = Saved("a.bmp");
  ASSERT_EQ(file.size(), 129078u);
  uint32_t important = file[50] | file[51] << 8 | file[52] << 16 | static_cast<uint32_t>(file[53]) << 24;
  EXPECT_EQ(important, GetParam().ClrImportant);
}

INSTANTIATE_TEST_SUITE_P(Compose, AnimColorsTest,
                         ::testing::Values(AnimColorsCase{"0", 256}, AnimColorsCase{"254", 2},
                                           AnimColorsCase{"16", 240}, AnimColorsCase{"300", 0xFFFFFFD4},
                                           AnimColorsCase{" -5", 261}));

TEST_F(ComposeTest, NonIntegerAnimationCountWritesNothing) {
  AddPicture("p.bmp", 3);
  AnimColors.SetText("1x");
  try {
    List->SaveAs("a.bmp");
    ADD_FAILURE() << "no conversion error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1x' は整数ではありません");
  }
  EXPECT_FALSE(Exists("a.bmp"));
}

TEST_F(ComposeTest, UncreatableFileGivesTheSaveError) {
  AddPicture("p.bmp", 3);
  EXPECT_EQ(List->SaveAs("no-such-folder/a.bmp"), "Error:no-such-folder/a.bmpを作成できませんでした。");
}

// ---------------------------------------------------------------- save names

struct SaveNameCase {
  std::string Chosen;
  std::string Saved;
};

class SaveNameTest : public ::testing::TestWithParam<SaveNameCase> {};

TEST_P(SaveNameTest, BmpAppendedUnlessPresent) { EXPECT_EQ(BmpSaveName(GetParam().Chosen), GetParam().Saved); }

INSTANTIATE_TEST_SUITE_P(Compose, SaveNameTest,
                         ::testing::Values(SaveNameCase{"bild.bmp", "bild.bmp"}, SaveNameCase{"bild.BMP", "bild.BMP"},
                                           SaveNameCase{"bild.Bmp", "bild.Bmp"}, SaveNameCase{"bild", "bild.bmp"},
                                           SaveNameCase{"bild.txt", "bild.txt.bmp"},
                                           SaveNameCase{"bild.bmpx", "bild.bmpx.bmp"},
                                           SaveNameCase{"dir.b/bild", "dir.b/bild.bmp"},
                                           SaveNameCase{"C:\\a.b\\bild", "C:\\a.b\\bild.bmp"},
                                           SaveNameCase{"画像.bmp", "画像.bmp"}));

}  // namespace
