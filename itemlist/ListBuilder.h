#pragma once
// Builds an item list from the rows of a list file through the list's own
// commands, storing each row's settings as its settings dialog does on OK.
#include <string>
#include <vector>

#include "itemlist/ListFile.h"
#include "itemlist/uListObj.h"

// A picture of the list file that failed its checks.
struct TListFailure {
  int Line;
  std::string Text;  // the picture's own error text
};

// Adds the rows to List (which holds only its free row), the bottom row first,
// since new rows go in at the top; then moves the free row to its place. Returns
// the pictures that failed their checks, top row first; the others are listed.
std::vector<TListFailure> BuildList(TItemListObject& List, const std::vector<TListRow>& Rows);
