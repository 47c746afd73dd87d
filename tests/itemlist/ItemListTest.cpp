// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "itemlist/MemoryControls.h"
#include "itemlist/Reload.h"
#include "itemlist/uListObj.h"
#include "picture/IndexedPng.h"
#include "platform/strtoint.h"
#include "platform/wrap.h"
#include "tests/common/ListFixture.h"

using namespace listtest;

namespace {

// Builds the text a free row must show while its animation is off. Count has to arrive already
// padded to the four characters of its column, as in "256 " or "-44 "; an unpadded number would
// shift the rest of the row and fail the comparison.
std::string FreeRow(const std::string& Count) { return kGap + Count + Spaces(42) + kAnimOff; }

class ItemListTest : public ListTest {};

// RestItem is an ordinary object in the list box as well as a member of the list. With no other
// rows the total is 0, so it holds all 256 palette entries.
TEST_F(ItemListTest, NewListHoldsOnlyTheSelectedFreeRow) {
  ASSERT_EQ(Box.Count(), 1);
  EXPECT_EQ(Box.Object(0), List->RestItem);
  EXPECT_EQ(Box.Text(0), FreeRow("256 "));
  EXPECT_EQ(List->RestItem->NumColors, 256);
  EXPECT_FALSE(List->RestItem->Anim);
  EXPECT_EQ(Box.ItemIndex(), 0);
  EXPECT_EQ(Total.GetText(), "0");
  EXPECT_TRUE(Image.Shown.empty());
}

// The free row's count is 256 minus the total: 216 after the picture of 40 colours, 206 once the
// one of 10 is added. The second picture goes in at row 0 and pushes the first down to row 1
// without replacing its object.
TEST_F(ItemListTest, AddedPictureBecomesRowZeroSelectedAndShown) {
  AddPicture("p40.bmp", 40);
  ASSERT_EQ(Box.Count(), 2);
  EXPECT_EQ(Box.ItemIndex(), 0);
  auto* item = dynamic_cast<TBmpItemObject*>(Box.Object(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Box.Text(0), item->GetText());
  EXPECT_EQ(Image.Shown, std::vector<std::string>{"p40.bmp"});
  EXPECT_EQ(Total.GetText(), "40");
  EXPECT_EQ(List->RestItem->NumColors, 216);
  EXPECT_EQ(Box.Text(1), FreeRow("216 "));

  AddPicture("p10.bmp", 10);
  EXPECT_EQ(Box.Object(0)->GetNumColors(), 10);
  EXPECT_EQ(Box.Object(1), item);
  EXPECT_EQ(Total.GetText(), "50");
  EXPECT_EQ(Box.Text(2), FreeRow("206 "));
}

// A PNG whose palette entry 2 is fully transparent: its pixels use 1, 2 and 3, so
// that the entry becomes index 1 once loaded.
std::vector<uint8_t> PngWithClearEntry() {
  T256BmpObject picture;
  // Entry 0 is left unused on purpose. Loading drops unused entries, so 1, 2 and 3 become 0, 1 and
  // 2, and a test can tell the file's index 2 from the loaded index 1.
  for (int p = 0; p < kPixelCount; ++p) picture.Pixels[static_cast<size_t>(p)] = static_cast<uint8_t>(1 + p % 3);
  std::vector<uint8_t> png = PicturePng(picture);
  // Before IDAT: a tRNS chunk of three entries, the third of alpha 0, with its CRC.
  const std::vector<uint8_t> chunk = {0, 0, 0, 3, 't', 'R', 'N', 'S', 255, 255, 0};
  // A PNG chunk's CRC covers its type and data but not its length field, so the four length bytes
  // are skipped and 7 bytes are summed: four of type and three of alpha.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, chunk.data() + 4, 7));
  std::vector<uint8_t> trns = chunk;
  // PNG stores numbers with the high byte first, so the shifts run 24, 16, 8, 0.
  for (int k = 3; k >= 0; --k) trns.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  // The tRNS chunk has to stand after PLTE and before IDAT. IHDR takes 25 bytes (13 of data and 12
  // of length, type and CRC), so with 768 bytes of colours IDAT starts at 8 + 25 + 12 + 768 = 813.
  // The sum holds only while PicturePng writes a full palette and no other chunk before IDAT.
  const size_t idat = 8 + 25 + 12 + 3 * kPaletteEntries;  // signature, IHDR, PLTE of 256
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(idat), trns.begin(), trns.end());
  return png;
}

// The transparent index comes from the file alone, with no edit in between. The transparent colour
// takes no palette entry, so the row and the total count 2 of the 3 colours.
TEST_F(ItemListTest, AddedPictureGetsItsClearColourAsTransparentIndex) {
  ASSERT_TRUE(testbmp::WriteFile("clear.png", PngWithClearEntry()));
  const TAddResult added = List->AddPicture("clear.png");
  ASSERT_TRUE(added.Added()) << added.Status;
  EXPECT_EQ(added.Status, "画像を読み込みました。");
  EXPECT_EQ(added.Item->Bmp->Transparent, 1);
  EXPECT_EQ(added.Item->GetNumColors(), 2);  // three colours, one of them transparent
  EXPECT_EQ(Box.Text(0), added.Item->GetText());
  EXPECT_EQ(Total.GetText(), "2");
}

// A status other than the usual success text does not mean refusal: the row is in the list, and
// only Added() tells the two apart. The pixels cycle through two indices, and the part of the
// picture that the file does not supply accounts for the third colour.
TEST_F(ItemListTest, PictureWhoseFileEndsEarlyIsAddedAndNamed) {
  testbmp::Fields cut = testbmp::Cycling({1, 2});
  cut.pixels.resize(5000);
  ASSERT_TRUE(testbmp::WriteFile("cut.bmp", testbmp::Build(cut)));
  const TAddResult added = List->AddPicture("cut.bmp");
  ASSERT_TRUE(added.Added());
  // The status names the file, unlike the fixed text of a complete load.
  EXPECT_EQ(added.Status, "cut.bmp は途中で終わっています");
  EXPECT_EQ(added.Item->Bmp->Transparent, kNoTransparent);
  EXPECT_EQ(Total.GetText(), "3");
}

// A row reduced to a colour count is reduced again when its file is read again.
TEST_F(ItemListTest, ReloadKeepsARowsColourLimit) {
  std::vector<uint8_t> indices;
  for (uint8_t n = 0; n < 50; ++n) indices.push_back(n);
  ASSERT_TRUE(testbmp::WriteFile("fifty.bmp", testbmp::Build(testbmp::Cycling(indices))));
  ASSERT_TRUE(List->AddPicture("fifty.bmp").Added());
  std::unique_ptr<TItemBaseObject> old;
  // ReduceItem works on the selected row, which is the picture just added, and returns an empty
  // text when it has nothing to report. The row it replaces is handed over in old.
  ASSERT_EQ(List->ReduceItem(8, false, old), "");
  ASSERT_TRUE(old);
  auto* reduced = dynamic_cast<TBmpItemObject*>(Box.Object(0));
  ASSERT_TRUE(reduced);
  // The limit is an upper bound and the reduction may end with fewer colours, so the later checks
  // compare with the count actually reached instead of with 8.
  ASSERT_LE(reduced->GetNumColors(), 8);

  // The reload hands its newly read item back in the result. It is compared with the reduced row,
  // so equal pixels and colours also show that reducing the same file twice to one limit gives the
  // same picture.
  const TReloadResult reloaded = ReloadPictures(*List, {});
  ASSERT_TRUE(reloaded.Failures.empty());
  ASSERT_EQ(reloaded.Rows.size(), 1u);
  auto* again = dynamic_cast<TBmpItemObject*>(reloaded.Rows.front().Item.get());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Bmp->ColorLimit, 8);
  EXPECT_EQ(again->GetNumColors(), reduced->GetNumColors());
  EXPECT_EQ(again->Bmp->Pixels, reduced->Bmp->Pixels);
  EXPECT_EQ(again->Bmp->Colors, reduced->Bmp->Colors);
}

// A new gap starts with one entry and its animation off. It counts towards the total like a
// picture: 40 + 1 = 41, which leaves 256 - 41 = 215 free.
TEST_F(ItemListTest, InsertedGapTakesOneEntryAtTheTop) {
  AddPicture("p.bmp", 40);
  EXPECT_EQ(List->InsertGap(), "隙間を挿入しました。");
  ASSERT_EQ(Box.Count(), 3);
  EXPECT_EQ(Box.ItemIndex(), 0);
  EXPECT_EQ(Box.Text(0), kGap + "1   " + Spaces(42) + kAnimOff);
  EXPECT_EQ(Total.GetText(), "41");
  EXPECT_EQ(List->RestItem->NumColors, 215);
  EXPECT_EQ(Image.Shown.size(), 1u);  // a gap row leaves the preview alone
}

// Each case builds rows (from the top) picture, gap, free row; selects a row and
// runs a command that must not change anything.
struct NoOpCase {
  const char* Label;
  // The row selected before the command; -1 stands for no selection.
  int Selected;
  // A member function pointer is enough here, since the commands under test take no arguments and
  // their results do not matter.
  void (TItemListObject::*Command)();
};

class ItemListNoOpTest : public ListTest, public ::testing::WithParamInterface<NoOpCase> {};

// Compares texts and object pointers, because a command that replaced a row by an equal one would
// leave the texts the same.
TEST_P(ItemListNoOpTest, CommandChangesNothing) {
  AddPicture("p.bmp", 40);
  List->InsertGap();
  // InsertGap leaves the gap selected at row 0, so one step down puts it below the picture.
  List->MoveDown();  // rows: picture, gap, free
  Box.SetItemIndex(GetParam().Selected);
  std::vector<std::string> rows = RowTexts();
  std::vector<TItemBaseObject*> items = {Box.Object(0), Box.Object(1), Box.Object(2)};
  // Counted after the setup, since adding the picture has already shown it once.
  size_t shown = Image.Shown.size();
  Editor.NumColors = 99;  // a dialog would change a gap if one were opened
  Editor.Transparent = 0;
  // A recount would overwrite this text with a number, so its survival proves that none ran, even
  // one that would have given the same total.
  Total.SetText("untouched");

  (List.get()->*GetParam().Command)();

  EXPECT_EQ(RowTexts(), rows);
  EXPECT_EQ((std::vector<TItemBaseObject*>{Box.Object(0), Box.Object(1), Box.Object(2)}), items);
  EXPECT_EQ(Box.ItemIndex(), GetParam().Selected);
  EXPECT_EQ(Image.Shown.size(), shown);
  EXPECT_EQ(Total.GetText(), "untouched");
}

// The free row cannot be removed or edited, though it can be moved. The two move cases at the ends
// of the list select row 0 and row 2, where there is no neighbour to swap with.
INSTANTIATE_TEST_SUITE_P(
    ItemList, ItemListNoOpTest,
    ::testing::Values(NoOpCase{"UpOnTopRow", 0, &TItemListObject::MoveUp},
                      NoOpCase{"DownOnLastRow", 2, &TItemListObject::MoveDown},
                      NoOpCase{"UpWithoutSelection", -1, &TItemListObject::MoveUp},
                      NoOpCase{"DownWithoutSelection", -1, &TItemListObject::MoveDown},
                      NoOpCase{"RemoveWithoutSelection", -1, &TItemListObject::RemoveItem},
                      NoOpCase{"EditWithoutSelection", -1, &TItemListObject::EditItem},
                      NoOpCase{"ShowWithoutSelection", -1, &TItemListObject::ShowSelected},
                      NoOpCase{"RemoveFreeRow", 2, &TItemListObject::RemoveItem},
                      NoOpCase{"EditFreeRow", 2, &TItemListObject::EditItem}),
    [](const auto& info) { return std::string(info.param.Label); });

// A move swaps the selected row with its neighbour and keeps the same object selected, so repeated
// moves carry one row through the list. Order does not affect the total, which is why the
// placeholder text must survive.
TEST_F(ItemListTest, MovesTakeTheSelectionAlongAndDoNotRecount) {
  AddPicture("a.bmp", 10);
  List->InsertGap();  // rows: gap, a, free
  TItemBaseObject* gap = Box.Object(0);
  TItemBaseObject* a = Box.Object(1);
  Total.SetText("untouched");

  List->MoveDown();
  EXPECT_EQ(Box.Object(1), gap);
  EXPECT_EQ(Box.ItemIndex(), 1);
  List->MoveDown();  // past the free row
  EXPECT_EQ(Box.Object(2), gap);
  EXPECT_EQ(Box.Object(1), List->RestItem);
  EXPECT_EQ(Box.ItemIndex(), 2);

  // The free row moves like any other row.
  Box.SetItemIndex(1);
  List->MoveUp();
  EXPECT_EQ(Box.Object(0), List->RestItem);
  EXPECT_EQ(Box.Object(1), a);
  EXPECT_EQ(Box.ItemIndex(), 0);
  EXPECT_EQ(Total.GetText(), "untouched");
  // Only the picture's own adding has shown it so far. Being passed by the gap or the free row
  // does not count as moving the picture.
  EXPECT_EQ(Image.Shown, std::vector<std::string>{"a.bmp"});

  // Moving a picture shows it.
  Box.SetItemIndex(1);
  List->MoveUp();
  EXPECT_EQ(Box.Object(0), a);
  EXPECT_EQ(Image.Shown, (std::vector<std::string>{"a.bmp", "a.bmp"}));
}

// The selection is cleared instead of passing to a neighbour, so a second RemoveItem cannot delete
// another row by accident. The free row takes back the removed picture's entries: 256 - 20 = 236.
TEST_F(ItemListTest, RemoveLeavesNoSelectionAndRecounts) {
  AddPicture("a.bmp", 10);
  AddPicture("b.bmp", 20);  // rows: b, a, free
  TItemBaseObject* b = Box.Object(0);
  Box.SetItemIndex(1);
  List->RemoveItem();
  ASSERT_EQ(Box.Count(), 2);
  EXPECT_EQ(Box.Object(0), b);
  EXPECT_EQ(Box.Object(1), List->RestItem);
  EXPECT_EQ(Box.ItemIndex(), -1);
  EXPECT_EQ(Total.GetText(), "20");
  EXPECT_EQ(Box.Text(1), FreeRow("236 "));
  // Both entries come from adding the pictures; removing a row shows nothing.
  EXPECT_EQ(Image.Shown, (std::vector<std::string>{"a.bmp", "b.bmp"}));

  // With nothing selected the row commands do nothing.
  std::vector<std::string> rows = RowTexts();
  List->MoveDown();
  List->MoveUp();
  List->RemoveItem();
  List->EditItem();
  EXPECT_EQ(RowTexts(), rows);
  EXPECT_EQ(Box.Object(0), b);
  EXPECT_EQ(Box.ItemIndex(), -1);
}

// Follows two edits through the counts. The gap goes from 1 to 30 entries, giving 10 + 30 = 40 and
// 216 free. Making index 0 transparent then costs the picture one of its 10 colours, giving 9 + 30
// = 39 and 217 free.
TEST_F(ItemListTest, EditRewritesTheRowAndRecounts) {
  AddPicture("a.bmp", 10);
  List->InsertGap();
  SettingsEditor gap;
  gap.NumColors = 30;
  gap.Anim = true;
  Edit(gap);
  EXPECT_EQ(Box.Text(0), kGap + "30  " + Spaces(42) + kAnimOn);
  EXPECT_EQ(Total.GetText(), "40");
  EXPECT_EQ(Box.Text(2), FreeRow("216 "));
  EXPECT_EQ(Box.ItemIndex(), 0);

  Box.SetItemIndex(1);
  SettingsEditor picture;
  picture.Transparent = 0;
  picture.ShowMask = 10;
  Edit(picture);
  // The offsets count bytes of the row text. Each of the two numbers is padded to four characters,
  // so the labels take the other 12 of these 20 bytes.
  EXPECT_EQ(Box.Text(1).substr(23, 20), kColor + "9   " + kTransparent + "0   ");
  // The mask is written as a hexadecimal digit, so 10 appears as A.
  EXPECT_EQ(Box.Text(1).substr(43, 12), kMask + "A ");
  EXPECT_EQ(Total.GetText(), "39");
  EXPECT_EQ(Box.Text(2), FreeRow("217 "));
  EXPECT_EQ(Box.ItemIndex(), 1);
}

// EditItem does not ask whether the dialog changed anything: it refreshes the row and the total
// after each normal return. The stale texts make that visible, as the right values would otherwise
// be there already.
TEST_F(ItemListTest, CancelledEditStillRewritesAndRecounts) {
  AddPicture("a.bmp", 10);
  std::vector<std::string> rows = RowTexts();
  Total.SetText("stale");
  Box.SetText(0, "stale");
  List->EditItem();  // the dialog stores nothing
  EXPECT_EQ(RowTexts(), rows);
  EXPECT_EQ(Total.GetText(), "10");
}

// A dialog whose typed number is not an integer: the conversion error leaves Edit.
class FailingEditor : public TItemEditor {
 public:
  // StrToInt throws EConvertError on text that is not a whole number, so neither method returns
  // normally.
  void EditPicture(T256BmpObject&) override { StrToInt("x"); }
  void EditGap(TOfsItemObject& Gap) override {
    Gap.NumColors = 50;  // even if something were stored, nothing is refreshed
    StrToInt("1.5");
  }
};

// Uses a list of its own because the editor is handed over at construction. Both row kinds are
// tried, first the gap at row 0 and then the picture at row 1, since each goes through a different
// editor method.
TEST_F(ItemListTest, ConversionErrorInDialogSkipsRewriteAndRecount) {
  FailingEditor failing;
  TMemoryList failingList(&failing);
  WriteColors("a.bmp", 10);
  ASSERT_EQ(failingList.List->AddBmp("a.bmp"), "画像を読み込みました。");
  failingList.List->InsertGap();
  std::vector<std::string> rows = failingList.RowTexts();
  failingList.Total.SetText("untouched");
  EXPECT_THROW(failingList.List->EditItem(), EConvertError);
  // The gap object already holds 50 here, while its row still shows 1. An exception undoes nothing
  // that the dialog stored; it only skips the refresh.
  EXPECT_EQ(failingList.RowTexts(), rows);
  EXPECT_EQ(failingList.Total.GetText(), "untouched");
  failingList.Box.SetItemIndex(1);
  EXPECT_THROW(failingList.List->EditItem(), EConvertError);
  EXPECT_EQ(failingList.RowTexts(), rows);
}

// NewList resets the rows but writes neither edit box, so the total still reads 11 (10 + 1) beside
// an empty list. The next command that recounts corrects it, here InsertGap with 1.
TEST_F(ItemListTest, NewListKeepsTheOldTotalText) {
  AddPicture("a.bmp", 10);
  List->InsertGap();
  AnimColors.SetText("16");
  List->NewList();
  ASSERT_EQ(Box.Count(), 1);
  EXPECT_EQ(Box.Object(0), List->RestItem);
  EXPECT_EQ(Box.Text(0), FreeRow("256 "));
  EXPECT_EQ(List->RestItem->NumColors, 256);
  EXPECT_EQ(Box.ItemIndex(), 0);
  EXPECT_EQ(Total.GetText(), "11");
  EXPECT_EQ(AnimColors.GetText(), "16");
  EXPECT_EQ(Image.Shown.size(), 1u);
  List->InsertGap();
  EXPECT_EQ(Total.GetText(), "1");
}

// The free count is not clamped at 0: 200 + 99 + 1 = 300, and 256 - 300 = -44. The negative number
// tells the user how many entries too many the list holds.
TEST_F(ItemListTest, OverfullListShowsNegativeFreeCount) {
  AddPicture("a.bmp", 200);
  AddPicture("b.bmp", 99);
  List->InsertGap();
  EXPECT_EQ(Total.GetText(), "300");
  EXPECT_EQ(List->RestItem->NumColors, -44);
  EXPECT_EQ(Box.Text(3), FreeRow("-44 "));
}

// The total is 2147483647 + 1, which wraps to -2147483648. The free count 256 - (-2147483648) does
// not fit 32 bits either and wraps to -2147483392. The expected value needs WrapSub too, because
// the plain subtraction would be signed overflow, which is undefined in C++.
TEST_F(ItemListTest, HugeCountsWrapInsteadOfOverflowing) {
  List->InsertGap();
  SettingsEditor big;
  big.NumColors = 2147483647;
  Edit(big);
  List->InsertGap();
  EXPECT_EQ(Total.GetText(), "-2147483648");
  EXPECT_EQ(List->RestItem->NumColors, WrapSub(256, INT32_MIN));
}

// Showing the selected row is not remembered or skipped as a repeat: the same picture is loaded
// into the preview a second time. The selection stays where it was.
TEST_F(ItemListTest, ShowSelectedShowsPicturesOnly) {
  AddPicture("a.bmp", 10);
  List->InsertGap();
  List->ShowSelected();  // the gap
  EXPECT_EQ(Image.Shown.size(), 1u);
  Box.SetItemIndex(1);
  List->ShowSelected();
  EXPECT_EQ(Image.Shown, (std::vector<std::string>{"a.bmp", "a.bmp"}));
  EXPECT_EQ(Box.ItemIndex(), 1);
}

// The list box belongs to the fixture and outlives the list, so the destructor has to take the
// rows out of it.
TEST_F(ItemListTest, DestroyingTheListEmptiesTheListBox) {
  AddPicture("a.bmp", 10);
  List.reset();
  EXPECT_EQ(Box.Count(), 0);
}

// ---------------------------------------------------------------- failed AddBmp

struct FailedAddCase {
  const char* Label;
  // The name given to AddPicture. The size and bit count below describe the files the test writes,
  // which this name need not match: absent.bmp is not written at all.
  std::string FileName;
  int32_t Width, Height;
  uint16_t BitCount;
  std::string Message;
};

class FailedAddTest : public ListTest, public ::testing::WithParamInterface<FailedAddCase> {};

TEST_P(FailedAddTest, ListStaysAsItWas) {
  const FailedAddCase& c = GetParam();
  AddPicture("ok.bmp", 10);
  List->InsertGap();
  // Selects the picture at row 1 instead of the gap at row 0, so that a failed add which reset the
  // selection to the top would be noticed.
  Box.SetItemIndex(1);
  testbmp::Fields fields;
  fields.biWidth = c.Width;
  fields.biHeight = c.Height;
  fields.biBitCount = c.BitCount;
  ASSERT_TRUE(testbmp::WriteFile("present.bmp", testbmp::Build(fields)));
  // The same bytes under another extension. In the Extension case they describe a valid picture,
  // so the refusal can only come from the name.
  ASSERT_TRUE(testbmp::WriteFile("present.txt", testbmp::Build(fields)));
  std::vector<std::string> rows = RowTexts();
  std::vector<TItemBaseObject*> items = {Box.Object(0), Box.Object(1), Box.Object(2)};

  const TAddResult result = List->AddPicture(c.FileName);
  EXPECT_EQ(result.Status, c.Message);
  EXPECT_FALSE(result.Added());

  EXPECT_EQ(RowTexts(), rows);
  EXPECT_EQ((std::vector<TItemBaseObject*>{Box.Object(0), Box.Object(1), Box.Object(2)}), items);
  EXPECT_EQ(Box.ItemIndex(), 1);
  // The total is still 10 + 1 and the free row still 256 - 11 = 245, as the refused picture was
  // not counted.
  EXPECT_EQ(Total.GetText(), "11");
  EXPECT_EQ(List->RestItem->NumColors, 245);
  EXPECT_EQ(Image.Shown, std::vector<std::string>{"ok.bmp"});
  EXPECT_FALSE(result.PreviewError);
  // AddBmp returns the same text for a refusal and does not throw; it raises only preview errors.
  EXPECT_EQ(List->AddBmp(c.FileName), c.Message);
}

// Each case breaks one condition and keeps the others valid, so the message shows which check
// refused the file. A negative height in a BMP means rows stored from the top; -401 shows that
// such a height is checked for its size as well.
INSTANTIATE_TEST_SUITE_P(
    ItemList, FailedAddTest,
    ::testing::Values(
        FailedAddCase{"Extension", "present.txt", 320, 400, 8, "Error!!拡張子がBMPではありません"},
        FailedAddCase{"Missing", "absent.bmp", 320, 400, 8, "Error!!ファイルを読み込む事ができませんでした"},
        FailedAddCase{"BitCount", "present.bmp", 320, 400, 3, "Error!!画像が256色ではありません"},
        FailedAddCase{"FullColour", "present.bmp", 320, 400, 24,
                      "Error!!256色を超える画像です。リストの行に colors=256 を付けると減色して読み込みます"},
        FailedAddCase{"Width", "present.bmp", 640, 400, 8, "Error!!画像の幅が320ドットではありません"},
        FailedAddCase{"Height", "present.bmp", 320, -401, 8, "Error!!画像の高さが400ドットではありません"}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- preview errors

// A preview image that cannot show any file.
class BrokenImage : public TPreviewImage {
 public:
  void LoadFromFile(const std::string& FileName) override {
    // Counted before the throw, so Calls gives the attempts, though none succeeds.
    ++Calls;
    throw std::runtime_error("cannot show " + FileName);
  }
  int Calls = 0;
};

// Each test builds its list as a local variable on these members. The list is therefore destroyed
// first, while the controls that it refers to still exist.
class PreviewErrorTest : public TempFolderTest {
 protected:
  TMemoryListBox Box;
  TMemoryEdit Total{"0"};
  TMemoryEdit AnimColors{"0"};
  BrokenImage Image;
};

// A picture that loads but cannot be previewed is still a successful add: row, selection and
// counts are complete, and the exception travels in PreviewError for the caller to deal with.
TEST_F(PreviewErrorTest, AddPictureFinishesAndHandsBackTheError) {
  TItemListObject list(Box, Total, AnimColors, Image);
  WriteColors("a.bmp", 40);
  const TAddResult result = list.AddPicture("a.bmp");
  EXPECT_EQ(result.Status, "画像を読み込みました。");
  EXPECT_TRUE(result.Added());
  EXPECT_EQ(Image.Calls, 1);
  ASSERT_EQ(Box.Count(), 2);
  EXPECT_EQ(result.Item, Box.Object(0));
  EXPECT_EQ(Box.ItemIndex(), 0);
  EXPECT_EQ(Total.GetText(), "40");
  EXPECT_EQ(Box.Text(1), FreeRow("216 "));
  try {
    // An exception_ptr gives no access to the exception it holds, so the error is thrown again to
    // read its text.
    std::rethrow_exception(result.PreviewError);
    ADD_FAILURE() << "no preview error came back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot show a.bmp");
  }
}

// AddBmp raises the preview's error once the row is in and counted.
TEST_F(PreviewErrorTest, AddBmpRaisesTheErrorAfterTheRecount) {
  TItemListObject list(Box, Total, AnimColors, Image);
  WriteColors("a.bmp", 40);
  EXPECT_THROW(list.AddBmp("a.bmp"), std::runtime_error);
  // A caller that catches the exception must not add the picture again, as its row has stayed in
  // the list.
  ASSERT_EQ(Box.Count(), 2);
  EXPECT_EQ(Total.GetText(), "40");
  EXPECT_EQ(Box.Text(1), FreeRow("216 "));
}

// ShowSelected and MoveUp have no result that could carry the error, so it reaches the caller
// directly.
TEST_F(PreviewErrorTest, OtherCommandsLetTheErrorThrough) {
  TItemListObject list(Box, Total, AnimColors, Image);
  WriteColors("a.bmp", 40);
  EXPECT_TRUE(list.AddPicture("a.bmp").PreviewError);
  EXPECT_THROW(list.ShowSelected(), std::runtime_error);
  list.InsertGap();  // a gap row shows nothing
  Box.SetItemIndex(1);
  EXPECT_THROW(list.MoveUp(), std::runtime_error);
  // The preview comes last in a move: the picture has gone from row 1 to row 0 and the selection
  // with it before the exception leaves MoveUp.
  EXPECT_EQ(Box.ItemIndex(), 0);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- change notices

// Every command that changes the rows, their order or a setting tells OnChanged
// once; commands that change nothing stay quiet.
struct ChangeCase {
  const char* Label;
  int Select;  // the row selected before the command
  // A function object instead of a member pointer, since some cases pass a file name or run
  // several commands in a row.
  std::function<void(TItemListObject&)> Command;
  int Notices;
};

class ChangeNoticeTest : public ListTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeNoticeTest, CommandsThatChangeTheListTellOnce) {
  const ChangeCase& c = GetParam();
  AddPicture("a.bmp", 10);
  List->InsertGap();  // rows: gap, a, free
  Box.SetItemIndex(c.Select);
  int notices = 0;
  // Set only after the setup, so that adding the picture and the gap is not counted.
  List->OnChanged = [&notices] { ++notices; };
  c.Command(*List);
  EXPECT_EQ(notices, c.Notices);
  // Every row shows its own item's text, the free row's new count included.
  for (int i = 0; i < Box.Count(); ++i) EXPECT_EQ(Box.Text(i), Box.Object(i)->GetText()) << "row " << i;
}

// Adding a.bmp a second time is accepted and counts as a change. Edit sends its notice even though
// the dialog stores nothing, in line with its unconditional refresh, while showing a picture
// changes no row and stays quiet.
INSTANTIATE_TEST_SUITE_P(
    ItemList, ChangeNoticeTest,
    ::testing::Values(
        ChangeCase{"New", 0, [](TItemListObject& l) { l.NewList(); }, 1},
        ChangeCase{"AddPicture", 0, [](TItemListObject& l) { l.AddPicture("a.bmp"); }, 1},
        ChangeCase{"RefusedPicture", 0, [](TItemListObject& l) { l.AddPicture("none.bmp"); }, 0},
        ChangeCase{"InsertGap", 0, [](TItemListObject& l) { l.InsertGap(); }, 1},
        // the free row on top, then a new row above it: the recount writes the free row where it now is
        ChangeCase{"InsertGapOverTheMovedFreeRow", 2,
                   [](TItemListObject& l) {
                     // The two moves take the free row from row 2 to row 0 and send one notice
                     // each. The gap sends the third and pushes the free row to row 1, where its
                     // new count of 256 - 12 = 244 must appear.
                     l.MoveUp();
                     l.MoveUp();
                     l.InsertGap();
                   },
                   3},
        ChangeCase{"Remove", 0, [](TItemListObject& l) { l.RemoveItem(); }, 1},
        ChangeCase{"RemoveFreeRow", 2, [](TItemListObject& l) { l.RemoveItem(); }, 0},
        ChangeCase{"Up", 1, [](TItemListObject& l) { l.MoveUp(); }, 1},
        ChangeCase{"UpOnTop", 0, [](TItemListObject& l) { l.MoveUp(); }, 0},
        ChangeCase{"Down", 0, [](TItemListObject& l) { l.MoveDown(); }, 1},
        ChangeCase{"DownOnLast", 2, [](TItemListObject& l) { l.MoveDown(); }, 0},
        ChangeCase{"Edit", 0, [](TItemListObject& l) { l.EditItem(); }, 1},
        ChangeCase{"Show", 1, [](TItemListObject& l) { l.ShowSelected(); }, 0}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
