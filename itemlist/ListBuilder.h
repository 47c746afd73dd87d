// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between list files and the item list: building a list from the rows of a list
// file, storing each row's settings as its settings dialog does on OK; the rows of
// a list as a list file holds them; opening and saving list files.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "itemlist/ListFile.h"
#include "itemlist/uListObj.h"
#include "items/PictureFailure.h"

// The items of a list file's rows, top row first, each picture read and checked and
// every setting stored; the free row is a null entry.
struct TListItems {
  std::vector<std::unique_ptr<TItemBaseObject>> Items;
  std::vector<TPictureFailure> Failures;  // top row first
};

// Makes the items of Rows for a list whose settings dialogs are Editor. A relative
// picture path is read from Folder; with an empty Folder, as written.
TListItems MakeListItems(const std::vector<TListRow>& Rows, const std::string& Folder, TItemEditor* Editor);

// Replaces the rows of List by Rows when every picture passes its checks; otherwise
// List stays as it was. Returns the pictures that failed, top row first.
std::vector<TPictureFailure> BuildList(TItemListObject& List, const std::vector<TListRow>& Rows,
                                    const std::string& Folder = std::string());

// The rows of List, top row first, as a list file in Folder writes them (see
// ListPathFor); with an empty Folder the picture paths stay as they are.
std::vector<TListRow> ListRows(TItemListObject& List, const std::string& Folder);

// What opening or saving a list file came to.
struct TListFileResult {
  bool Done = false;
  std::string Status;              // the status text
  std::exception_ptr PreviewError;  // opened, but the preview image could not show row 0
  // Opened: the rows the list had before, top row first, the free-entry row as the
  // null entry (what TItemListObject::ExchangeRows takes), and its animation count.
  std::vector<std::unique_ptr<TItemBaseObject>> Replaced;
  std::string ReplacedAnimCount;
};

// Reads the list file Path and, only when the whole file is good and every picture
// passes its checks, replaces the list with it and puts its animation count ("0"
// when it has none) into the animation colour box. Otherwise the status names the
// file, the line and the problem, and the list is untouched.
TListFileResult OpenListFile(TItemListObject& List, const std::string& Path);

// Writes the list and the typed animation count to the list file Path, safely. A
// typed count that is not an integer raises EConvertError and nothing is written.
TListFileResult SaveListFile(TItemListObject& List, const std::string& Path);
