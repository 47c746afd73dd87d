// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a picture row's file again. The row keeps its place and its settings; its
// transparent index follows the colour it named, since after an edit the same index
// can name another colour. A file that now fails leaves the row as it was.
#include <memory>
#include <string>
#include <vector>

#include "itemlist/uListObj.h"
#include "items/PictureFailure.h"

// What reading one row's file again came to.
struct TReloadedRow {
  int Row = -1;
  std::string File;                      // the picture's file, as the row names it
  std::unique_ptr<TBmpItemObject> Item;  // the new item; nullptr when the file failed
  bool LostTransparent = false;          // the transparent colour is no longer in the picture
  bool SharedTransparent = false;        // painted pixels that were not transparent now have the
                                         // transparent index too (a colour limit merged them)
  std::string Failure;                   // the file's error text when it failed
};

// The row's picture read again from its file, with Old's settings.
TReloadedRow ReloadPicture(const TBmpItemObject& Old, TItemEditor* Editor);

// The row's picture read again from its file with another colour limit, Limit
// (kNoColorLimit: as the file is) and Dither; its other settings stay. The pixels
// that were transparent stay so: the transparent index becomes the entry that most
// of them now have, unless the reduction gave transparent pixels an entry of its own
// (those of a picture with alpha).
TReloadedRow ReloadWithLimit(const TBmpItemObject& Old, int32_t Limit, bool Dither, TItemEditor* Editor);

// The status text of a row whose transparent index now names painted pixels that
// were not transparent too.
std::string SharedTransparentText(const std::string& File);

// What reading every picture row of a list again came to, top row first.
struct TReloadResult {
  std::vector<TReloadedRow> Rows;           // the rows whose file was read again
  std::vector<TPictureFailure> Failures;    // the files that now fail; their rows stay
  std::vector<std::string> LostTransparent; // pictures whose transparent colour is gone
};

// Reads the picture of every row of List whose file is one of Files (all picture rows
// when Files is empty) again, leaving List as it is: the caller puts the new items in.
TReloadResult ReloadPictures(TItemListObject& List, const std::vector<std::string>& Files = {});

// The status text of a reload: the failures first, then the lost transparent
// colours, then "<file> を読み直しました。" for one picture, "<n> 枚の画像を読み直しました。"
// for more.
std::string ReloadStatus(const TReloadResult& Result);
