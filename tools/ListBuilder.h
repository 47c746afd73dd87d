#pragma once
// Builds an item list from the rows of a list file through the list's own
// commands, storing each row's settings as its settings dialog does on OK.
#include <string>
#include <vector>

#include "items/uItms.h"
#include "itemlist/uListObj.h"
#include "tools/ListFile.h"

class TListBuilder : public TItemEditor {
 public:
  struct TFailure {
    int Line;
    std::string Text;  // the picture's own error text
  };

  // Adds the rows to List (which holds only its free row), the bottom row first,
  // since new rows go in at the top; then moves the free row to its place. Returns
  // the pictures that failed their checks, top row first; the others are listed.
  std::vector<TFailure> Build(TItemListObject& List, const std::vector<TListRow>& Rows);

  // The dialogs' OK, with the values of the row being added.
  void EditPicture(T256BmpObject& Bmp) override;
  void EditGap(TOfsItemObject& Gap) override;

 private:
  const TListRow* Current = nullptr;
};
