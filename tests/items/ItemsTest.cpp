// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/uItms.h"
#include "platform/strtoint.h"
#include "tests/common/ListFixture.h"

using namespace listtest;

namespace {

// ---------------------------------------------------------------- picture rows

struct PictureRowCase {
  const char* Label;
  std::string FileName;  // UTF-8, relative to the test folder
  int Colors;            // distinct indices the picture uses
  int32_t Transparent;
  int32_t ShowMask;
  bool Anim;
  std::string Expected;  // Shift-JIS bytes
};

// The columns after the name of a picture of 12 colours, no transparent index,
// mask F, still.
const std::string kFreshTail = kColor + "12  " + kTransparent + "256 " + kMask + "F " + kAnimOff;

// WithParamInterface rather than TestWithParam, because TempFolderTest already brings in
// ::testing::Test and a second copy of that base would make the fixture ambiguous.
class PictureRowTest : public TempFolderTest, public ::testing::WithParamInterface<PictureRowCase> {};

TEST_P(PictureRowTest, RowTextBytes) {
  const PictureRowCase& c = GetParam();
  // The file has to exist before the item is built, since the constructor loads it and leaves the
  // outcome in IsValid() and Message.
  WriteColors(c.FileName, c.Colors);
  TBmpItemObject item(c.FileName);
  ASSERT_TRUE(item.IsValid()) << item.Message;
  // The settings are changed on the loaded picture, not on the item: GetText() reads them from Bmp
  // at the time of the call, so no reload is needed.
  item.Bmp->Transparent = c.Transparent;
  item.Bmp->ShowMask = c.ShowMask;
  item.Bmp->Anim = c.Anim;
  std::string row = item.GetText();
  EXPECT_EQ(row, c.Expected);
  // The animation text lies under that of every other row.
  EXPECT_EQ(row.substr(55, 3), "\xB1\xC6\xD2");
}

// The name column is 23 bytes: up to 22 bytes of name, then spaces. A longer name becomes ".." and
// its last 20 bytes, so the 23 bytes of abcdefghijklmnopqrs.bmp lose abc. Numbers fill 4 bytes,
// padded or cut on the right, so 12345 shows as 1234. An index below 256, negative ones included,
// takes one colour off the count: 12 colours with -1234 show 11.
const std::vector<PictureRowCase> kPictureRows = {
    {"WorkedExample15Bytes", "pict_123456.bmp", 12, 256, 15, false,
     "pict_123456.bmp" + Spaces(8) + kFreshTail},
    {"Name22BytesGetsOneSpace", "abcdefghijklmnopqr.bmp", 12, 256, 15, false,
     "abcdefghijklmnopqr.bmp " + kFreshTail},
    {"Name23BytesIsShortened", "abcdefghijklmnopqrs.bmp", 12, 256, 15, false,
     "..defghijklmnopqrs.bmp " + kFreshTail},
    {"Name40BytesShowsItsLast20", "0123456789abcdefghijABCDEFGHIJKLMNOP.bmp", 12, 256, 15, false,
     "..ABCDEFGHIJKLMNOP.bmp " + kFreshTail},
    // 11 double-byte characters and "x.bmp": the cut falls after the lead byte of
    // the fourth character, so its lone trail byte follows the "..".
    {"CutInsideDoubleByteCharacter", "あああああああああああx.bmp", 12, 256, 15, false,
     ".." + std::string("\xA0") + "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0" + "x.bmp " +
         kFreshTail},
    {"Animated62Bytes", "pict_123456.bmp", 12, 256, 15, true,
     "pict_123456.bmp" + Spaces(8) + kColor + "12  " + kTransparent + "256 " + kMask + "F " + kAnimOn},
    {"TransparentSetTakesOneColour", "a.bmp", 256, 0, 15, false,
     "a.bmp" + Spaces(18) + kColor + "255 " + kTransparent + "0   " + kMask + "F " + kAnimOff},
    {"Transparent300CountsAsNone", "a.bmp", 256, 300, 15, false,
     "a.bmp" + Spaces(18) + kColor + "256 " + kTransparent + "300 " + kMask + "F " + kAnimOff},
    {"FiveDigitTransparentIsCut", "a.bmp", 12, 12345, 15, false,
     "a.bmp" + Spaces(18) + kColor + "12  " + kTransparent + "1234" + kMask + "F " + kAnimOff},
    {"NegativeTransparentIsCut", "a.bmp", 12, -1234, 15, false,
     "a.bmp" + Spaces(18) + kColor + "11  " + kTransparent + "-123" + kMask + "F " + kAnimOff},
    {"Mask0", "a.bmp", 12, 256, 0, false,
     "a.bmp" + Spaces(18) + kColor + "12  " + kTransparent + "256 " + kMask + "0 " + kAnimOff},
    {"Mask10IsA", "a.bmp", 12, 256, 10, false,
     "a.bmp" + Spaces(18) + kColor + "12  " + kTransparent + "256 " + kMask + "A " + kAnimOff},
};

// The label becomes the end of the test's name, so each must be unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Items, PictureRowTest, ::testing::ValuesIn(kPictureRows),
                         [](const auto& info) { return std::string(info.param.Label); });

class PictureItemTest : public TempFolderTest {};

TEST_F(PictureItemTest, WorkedExampleRowIs64BytesAndDecodes) {
  WriteColors("pict_123456.bmp", 12);
  TBmpItemObject item("pict_123456.bmp");
  std::string row = item.GetText();
  // The columns add up as 23 for the name, 5 + 4 for the colours, 7 + 4 for the transparent index,
  // 10 + 2 for the mask and 9 for the still text. Double-byte characters count as two bytes and
  // half-width kana as one, so the UTF-8 form has another length.
  EXPECT_EQ(row.size(), 64u);
  EXPECT_EQ(RowTextToUtf8(row), "pict_123456.bmp        色数=12  透明色=256 表示ﾋﾟｸｾﾙ=F ｱﾆﾒしない");
}

TEST_F(PictureItemTest, FreshPictureIsValidWithEmptyMessage) {
  WriteColors("p.bmp", 40);
  TBmpItemObject item("p.bmp");
  EXPECT_TRUE(item.IsValid());
  EXPECT_EQ(item.Message, "");
  EXPECT_EQ(item.GetFileName(), "p.bmp");
  EXPECT_EQ(item.GetNumColors(), 40);
  EXPECT_FALSE(item.IsAnim());
}

struct NumColorsCase {
  int32_t Transparent;
  int32_t Expected;  // for a picture of 256 colours
};

class PictureNumColorsTest : public TempFolderTest, public ::testing::WithParamInterface<NumColorsCase> {};

TEST_P(PictureNumColorsTest, TransparentIndexTakesNoEntry) {
  WriteColors("p.bmp", 256);
  TBmpItemObject item("p.bmp");
  item.Bmp->Transparent = GetParam().Transparent;
  EXPECT_EQ(item.GetNumColors(), GetParam().Expected);
}

// 255 is the highest index a picture can hold, so 256 and up take nothing off, while 255 and below
// do. There is no lower bound: -1 costs an entry just as 0 does.
INSTANTIATE_TEST_SUITE_P(Items, PictureNumColorsTest,
                         ::testing::Values(NumColorsCase{256, 256}, NumColorsCase{300, 256},
                                           NumColorsCase{255, 255}, NumColorsCase{0, 255},
                                           NumColorsCase{-1, 255}));

TEST_F(PictureItemTest, SettingsAndOffsetLiveInThePicture) {
  WriteColors("p.bmp", 5);
  TBmpItemObject item("p.bmp");
  // A negative offset is stored as given, without clamping, and in Bmp, the same object whose Anim
  // flag IsAnim() reads.
  item.SetColorOffset(-300);
  item.Bmp->Anim = true;
  EXPECT_EQ(item.Bmp->ColorOffset, -300);
  EXPECT_TRUE(item.IsAnim());
}

struct FailedLoadCase {
  const char* Label;
  std::string FileName;
  testbmp::Fields Fields;
  bool Write;
  std::string Message;
};

class PictureLoadFailureTest : public TempFolderTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(PictureLoadFailureTest, InvalidItemCarriesThePicturesText) {
  const FailedLoadCase& c = GetParam();
  if (c.Write) {
    ASSERT_TRUE(testbmp::WriteFile(c.FileName, testbmp::Build(c.Fields)));
  }
  TBmpItemObject item(c.FileName);
  // A failed load does not throw; the item is still built and has to be asked through IsValid()
  // before its picture is used.
  EXPECT_FALSE(item.IsValid());
  EXPECT_EQ(item.Message, c.Message);
}

// Only the width departs from the defaults of Fields, so the width check is what answers.
testbmp::Fields WithWidth(int32_t w) {
  testbmp::Fields s;
  s.biWidth = w;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Items, PictureLoadFailureTest,
    ::testing::Values(FailedLoadCase{"NotBmp", "p.txt", {}, true, "Error!!拡張子がBMPではありません"},
                      FailedLoadCase{"Missing", "none.bmp", {}, false, "Error!!ファイルを読み込む事ができませんでした"},
                      FailedLoadCase{"Width", "w.bmp", WithWidth(321), true, "Error!!画像の幅が320ドットではありません"}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- gap rows

struct GapRowCase {
  const char* Label;
  int32_t NumColors;
  bool Anim;
  std::string Expected;
};

class GapRowTest : public ::testing::TestWithParam<GapRowCase> {};

TEST_P(GapRowTest, RowTextBytes) {
  const GapRowCase& c = GetParam();
  TOfsItemObject gap;
  gap.NumColors = c.NumColors;
  gap.Anim = c.Anim;
  // The text cuts the count to 4 bytes, GetNumColors() does not: 12345 shows as 1234 but is still
  // counted in full. A gap is valid with zero or a negative count too.
  EXPECT_EQ(gap.GetText(), c.Expected);
  EXPECT_TRUE(gap.IsValid());
  EXPECT_EQ(gap.GetNumColors(), c.NumColors);
}

// The 9 bytes of the gap label, 4 of the count and 42 spaces end at byte 55, where a picture row's
// animation text begins too, so the two kinds of row line up.
INSTANTIATE_TEST_SUITE_P(
    Items, GapRowTest,
    ::testing::Values(GapRowCase{"NewGap64Bytes", 1, false, kGap + "1   " + Spaces(42) + kAnimOff},
                      GapRowCase{"FreeRow256", 256, false, kGap + "256 " + Spaces(42) + kAnimOff},
                      GapRowCase{"FreeRowMinus12", -12, false, kGap + "-12 " + Spaces(42) + kAnimOff},
                      GapRowCase{"Zero", 0, false, kGap + "0   " + Spaces(42) + kAnimOff},
                      GapRowCase{"FiveDigitsAreCut", 12345, false, kGap + "1234" + Spaces(42) + kAnimOff},
                      GapRowCase{"Animated", 4, true, kGap + "4   " + Spaces(42) + kAnimOn}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(GapItemTest, NewGapHoldsOneStillEntry) {
  TOfsItemObject gap;
  EXPECT_EQ(gap.NumColors, 1);
  EXPECT_FALSE(gap.IsAnim());
  EXPECT_EQ(gap.ColorOffset, 0);
  EXPECT_EQ(gap.Message, "");
  EXPECT_EQ(gap.GetText().size(), 64u);
  gap.SetColorOffset(244);
  EXPECT_EQ(gap.ColorOffset, 244);
}

// ---------------------------------------------------------------- Edit

// Stands in for the settings dialogs: records what it was given and, like a
// confirmed dialog, stores new values.
class RecordingEditor : public TItemEditor {
 public:
  // Gets the picture itself, not the item that holds it. The address kept here is good only as
  // long as that picture exists.
  void EditPicture(T256BmpObject& Bmp) override {
    Pictures.push_back(&Bmp);
    Bmp.ShowMask = 9;
  }
  void EditGap(TOfsItemObject& Gap) override {
    Gaps.push_back(&Gap);
    Gap.NumColors = 7;
  }
  std::vector<T256BmpObject*> Pictures;
  std::vector<TOfsItemObject*> Gaps;
};

class EditTest : public TempFolderTest {};

TEST_F(EditTest, WithoutEditorNothingChanges) {
  WriteColors("p.bmp", 3);
  TBmpItemObject picture("p.bmp");
  TOfsItemObject gap;
  std::string pictureRow = picture.GetText();
  std::string gapRow = gap.GetText();
  picture.Edit();
  gap.Edit();
  EXPECT_EQ(picture.GetText(), pictureRow);
  EXPECT_EQ(gap.GetText(), gapRow);
}

TEST_F(EditTest, EachKindReachesItsOwnDialog) {
  // Declared before the items, which keep a plain pointer to it; being destroyed last, it outlives
  // them.
  RecordingEditor editor;
  WriteColors("p.bmp", 3);
  TBmpItemObject picture("p.bmp", &editor);
  TOfsItemObject gap(&editor);
  picture.Edit();
  gap.Edit();
  ASSERT_EQ(editor.Pictures.size(), 1u);
  EXPECT_EQ(editor.Pictures[0], picture.Bmp.get());
  ASSERT_EQ(editor.Gaps.size(), 1u);
  EXPECT_EQ(editor.Gaps[0], &gap);
  // Byte 43 is where the mask column starts (23 + 9 + 11), with 10 bytes of label and 2 of value.
  // The 9 stored by the editor shows at once, since the row text follows the picture's present
  // settings.
  EXPECT_EQ(picture.GetText().substr(43, 12), kMask + "9 ");
  EXPECT_EQ(gap.GetNumColors(), 7);
}

}  // namespace
