// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListHistory.h"

#include <QUndoCommand>

const char* const TListHistory::kAnimCountText = "アニメーション色数";

// Fills only the part that fits the item's kind. The rest keeps its defaults, so two results for
// the same kind of row can be compared as a whole.
TRowSettings RowSettings(TItemBaseObject& Item) {
  TRowSettings settings;
  if (auto* picture = dynamic_cast<TBmpItemObject*>(&Item)) {
    settings.Picture = picture->Bmp->Settings();
    settings.NumColors = picture->Bmp->NumColors;
  } else if (auto* gap = dynamic_cast<TOfsItemObject*>(&Item)) {
    settings.Gap = gap->Settings();
  }
  return settings;
}

namespace {

// The counterpart of RowSettings: writes back only the part that fits the item's kind and ignores
// the other.
void ApplyRowSettings(TItemBaseObject& Item, const TRowSettings& Settings) {
  if (auto* picture = dynamic_cast<TBmpItemObject*>(&Item)) {
    T256BmpObject& bmp = picture->OwnBmp();  // other rows may share the picture
    bmp.Settings() = Settings.Picture;
    bmp.NumColors = Settings.NumColors;
  } else if (auto* gap = dynamic_cast<TOfsItemObject*>(&Item)) {
    gap->Settings() = Settings.Gap;
  }
}

// The merge id of changes of the animation count.
constexpr int kAnimCountId = 1;

// A step that the list has already carried out when it is recorded: the first redo,
// which QUndoStack makes on push, does nothing. Undo and redo put back the row that
// was selected before and after.
class TListStep : public QUndoCommand {
 public:
  // Reads the row to select on redo from the list itself, so a step must be made after the list
  // has carried out the command and before the selection changes again.
  TListStep(TListHistory& History, const QString& Text, int SelectedBefore, QUndoCommand* Parent)
      : QUndoCommand(Text, Parent),
        FHistory(History),
        FBefore(SelectedBefore),
        FAfter(History.List().ListBox.ItemIndex()) {}

  // The guard stands first, so that changes made by Back are not recorded as new steps. Selecting
  // comes last, because FBefore counts rows in the restored list.
  void undo() override {
    TListHistory::TApplying applying(FHistory);
    Back();
    Select(FBefore);
  }
  void redo() override {
    // True only for the call made by push, directly or through a group; every later redo does the
    // work.
    if (FDone) {
      FDone = false;
      return;
    }
    TListHistory::TApplying applying(FHistory);
    Again();
    Select(FAfter);
  }

 protected:
  // Back and Again must be exact inverses, since the neighbouring steps rely on the row numbers
  // they leave behind.
  virtual void Back() = 0;
  virtual void Again() = 0;
  TItemListObject& List() { return FHistory.List(); }
  TListHistory& FHistory;

 private:
  // Selects Row and shows its picture as held: the file may have changed since.
  void Select(int Row) {
    TListBoxRows& rows = List().ListBox;
    // The row is -1 when nothing was selected, and that too is restored as no selection.
    if (Row < 0 || Row >= rows.Count()) {
      rows.SetItemIndex(-1);
      return;
    }
    try {
      List().SelectItem(Row, true);
    } catch (...) {
      // The preview keeps what it showed; the row is selected all the same.
    }
  }

  const int FBefore;
  const int FAfter;
  bool FDone = true;
};

// Holds nothing while the item is in the list. Undo takes the item out of row 0 and keeps it here;
// redo hands the same object back.
class TInsertStep : public TListStep {
 public:
  using TListStep::TListStep;

 protected:
  void Back() override { FItem = List().TakeRow(0); }
  void Again() override { List().PutRow(0, std::move(FItem)); }

 private:
  std::unique_ptr<TItemBaseObject> FItem;
};

class TRemoveStep : public TListStep {
 public:
  // Row serves twice: as the place of the item and as the selection to restore on undo.
  TRemoveStep(TListHistory& History, const QString& Text, int Row, std::unique_ptr<TItemBaseObject> Item,
              QUndoCommand* Parent)
      : TListStep(History, Text, Row, Parent), FRow(Row), FItem(std::move(Item)) {}

 protected:
  void Back() override { List().PutRow(FRow, std::move(FItem)); }
  void Again() override { FItem = List().TakeRow(FRow); }

 private:
  const int FRow;
  // Owned here while the row is out of the list, and empty after an undo has put it back.
  std::unique_ptr<TItemBaseObject> FItem;
};

class TMoveStep : public TListStep {
 public:
  TMoveStep(TListHistory& History, const QString& Text, int From, int To, QUndoCommand* Parent)
      : TListStep(History, Text, From, Parent), FFrom(From), FTo(To) {}

 protected:
  // After a move from row 3 to row 2, undo selects row 2 and moves it down, and redo selects row 3
  // and moves it up.
  void Back() override { Move(FTo, FFrom); }
  void Again() override { Move(FFrom, FTo); }

 private:
  // The list's own move of row From by one row towards To.
  void Move(int From, int To) {
    // The list's moves act on the selected row, so the row has to be selected first. They go one
    // row at a time, so From and To must be neighbours.
    List().ListBox.SetItemIndex(From);
    try {
      if (To < From)
        List().MoveUp();
      else
        List().MoveDown();
    } catch (...) {
      // The move is done; only the preview could not show the row's file.
    }
  }
  const int FFrom;
  const int FTo;
};

class TSettingsStep : public TListStep {
 public:
  // The settings after the change are read from the row here, so the row must already have them.
  // The selection is the same before and after.
  TSettingsStep(TListHistory& History, const QString& Text, int Row, const TRowSettings& Before, QUndoCommand* Parent)
      : TListStep(History, Text, History.List().ListBox.ItemIndex(), Parent),
        FRow(Row),
        FBefore(Before),
        FAfter(RowSettings(*History.List().ListBox.Object(Row))) {}

 protected:
  void Back() override { Apply(FBefore); }
  void Again() override { Apply(FAfter); }

 private:
  void Apply(const TRowSettings& Settings) {
    // Looked up by row at each use, not kept as a pointer; the row number is right because later
    // steps have been undone by then.
    TItemBaseObject* item = List().ListBox.Object(FRow);
    ApplyRowSettings(*item, Settings);
    List().Refresh(item);
  }
  const int FRow;
  const TRowSettings FBefore;
  const TRowSettings FAfter;
};

class TReplaceStep : public TListStep {
 public:
  TReplaceStep(TListHistory& History, const QString& Text, std::vector<std::unique_ptr<TItemBaseObject>> Old,
               const std::string& OldAnimCount, int Selected, QUndoCommand* Parent)
      : TListStep(History, Text, Selected, Parent), FRows(std::move(Old)), FAnimCount(OldAnimCount) {}

 protected:
  // Undo and redo are the same exchange, as the step always holds the side that the list does not
  // show.
  void Back() override { Exchange(); }
  void Again() override { Exchange(); }

 private:
  // The held rows and count for the list's, the count first as opening a list does.
  void Exchange() {
    // Read before SetText overwrites it. With "8" in the box and "16" held, one exchange shows
    // "16" and holds "8", and the next one reverses that.
    std::string count = List().NumAnimColorsEdit.GetText();
    List().NumAnimColorsEdit.SetText(FAnimCount);
    FAnimCount = std::move(count);
    List().ExchangeRows(FRows);  // a preview error leaves the preview as it was
  }
  std::vector<std::unique_ptr<TItemBaseObject>> FRows;
  std::string FAnimCount;
};

class TSwapStep : public TListStep {
 public:
  TSwapStep(TListHistory& History, const QString& Text, std::vector<std::pair<int, std::unique_ptr<TItemBaseObject>>> Old,
            QUndoCommand* Parent)
      : TListStep(History, Text, History.List().ListBox.ItemIndex(), Parent), FRows(std::move(Old)) {}

 protected:
  void Back() override { Swap(); }
  void Again() override { Swap(); }

 private:
  void Swap() {
    // SwapRow hands back the item it displaced, which takes the place of the one given, so a
    // second pass undoes the first. Each row may occur only once in FRows for this to hold.
    for (auto& [row, item] : FRows) item = List().SwapRow(row, std::move(item));
  }
  std::vector<std::pair<int, std::unique_ptr<TItemBaseObject>>> FRows;
};

// A change of the animation count typed in its box (or stepped by its arrows).
class TAnimCountStep : public QUndoCommand {
 public:
  TAnimCountStep(TListHistory& History, const QString& Before, const QString& After)
      : QUndoCommand(QString::fromUtf8(TListHistory::kAnimCountText)), FHistory(History), FBefore(Before), FAfter(After) {}

  // QUndoStack offers a new command for merging only to a top command with the same id. List steps
  // keep the default of -1, so one of them between two edits keeps those edits apart.
  int id() const override { return kAnimCountId; }
  // Called on the older step, whose FBefore stays. Typing "1" and then "16" over "8" leaves one
  // step from "8" to "16". The cast relies on the ids having been compared.
  bool mergeWith(const QUndoCommand* Other) override {
    FAfter = static_cast<const TAnimCountStep*>(Other)->FAfter;
    return true;
  }
  void undo() override { Set(FBefore); }
  void redo() override {
    if (FDone) {
      FDone = false;
      return;
    }
    Set(FAfter);
  }

 private:
  void Set(const QString& Text) {
    // setText emits textChanged and so reaches AnimCountEdited, which must not record this change.
    TListHistory::TApplying applying(FHistory);
    FHistory.AnimCount().setText(Text);
  }
  TListHistory& FHistory;
  const QString FBefore;
  QString FAfter;
  bool FDone = true;
};

}  // namespace

TListHistory::TListHistory(TItemListObject& List, TEdit& AnimCount, QObject* parent)
    : QObject(parent), FList(List), FAnimCount(AnimCount), FAnimText(AnimCount.text()) {
  // QUndoStack accepts a limit only while it is empty, so it is set before any step can arrive.
  FStack.setUndoLimit(100);
  connect(&FAnimCount, &QLineEdit::textChanged, this, &TListHistory::AnimCountEdited);
}

void TListHistory::Clear() {
  FStack.clear();
  // The next typed change is then measured from the count shown now.
  FAnimText = FAnimCount.text();
}

void TListHistory::AnimCountEdited(const QString& Text) {
  // Updated even when nothing is recorded, so that the next step starts from the right text: after
  // an undo sets "16", typing "17" records "16" to "17".
  const QString before = std::exchange(FAnimText, Text);
  if (Applying() || FGroup || before == Text) return;
  Push(new TAnimCountStep(*this, before, Text));
}

// Groups do not nest: a second call would discard the open group and the steps in it.
void TListHistory::BeginGroup() { FGroup = std::make_unique<QUndoCommand>(); }

void TListHistory::EndGroup() {
  // Moved out first, so the group is closed on each way out and later steps stand alone again.
  std::unique_ptr<QUndoCommand> group = std::move(FGroup);
  if (!group || group->childCount() == 0) return;
  group->setText(group->child(0)->text());
  // The stack takes ownership and calls redo on the group, which passes it to each child and so
  // uses up their FDone flags. Undo runs the children in reverse order.
  FStack.push(group.release());
  emit Recorded();
}

// A step made with the group as its parent already belongs to it, and EndGroup emits Recorded once
// for them all. Otherwise the stack owns the command and may delete it at once after a merge, so
// it must not be used after the push.
void TListHistory::Push(QUndoCommand* Command) {
  if (FGroup) return;  // a child of the group, pushed with it
  FStack.push(Command);
  emit Recorded();
}

// FGroup.get() is null outside a group, which makes the step stand alone; the other recording
// methods do the same.
void TListHistory::Inserted(const QString& Text, int Selected) {
  Push(new TInsertStep(*this, Text, Selected, FGroup.get()));
}

void TListHistory::Removed(const QString& Text, int Row, std::unique_ptr<TItemBaseObject> Item) {
  Push(new TRemoveStep(*this, Text, Row, std::move(Item), FGroup.get()));
}

void TListHistory::Moved(const QString& Text, int From, int To) { Push(new TMoveStep(*this, Text, From, To, FGroup.get())); }

// Must follow the change directly, because the new settings are taken from the row during this
// call.
void TListHistory::SettingsChanged(const QString& Text, int Row, const TRowSettings& Before) {
  Push(new TSettingsStep(*this, Text, Row, Before, FGroup.get()));
}

// Takes the old count as an argument because the box already shows the new one.
void TListHistory::Replaced(const QString& Text, std::vector<std::unique_ptr<TItemBaseObject>> Old,
                            const std::string& OldAnimCount, int Selected) {
  Push(new TReplaceStep(*this, Text, std::move(Old), OldAnimCount, Selected, FGroup.get()));
}

void TListHistory::Swapped(const QString& Text, std::vector<std::pair<int, std::unique_ptr<TItemBaseObject>>> Old) {
  Push(new TSwapStep(*this, Text, std::move(Old), FGroup.get()));
}
