// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undo and redo of the item list. Each command is recorded just after the list has
// carried it out with its own operation, so that what a command does is the list's
// own behaviour; undoing and redoing use the list's row operations (TakeRow, PutRow,
// SwapRow, ExchangeRows) and restore the selected row. Changes of the animation
// count are recorded as they are typed, consecutive ones as one step.
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "itemlist/uListObj.h"
#include "toolkit/Edit.h"

// What the settings dialog of a row sets, whichever kind the row is.
struct TRowSettings {
  TPictureSettings Picture;
  int32_t NumColors = 0;  // a picture's colour count, which its dialog sets too
  TGapSettings Gap;
  bool operator==(const TRowSettings&) const = default;
};
TRowSettings RowSettings(TItemBaseObject& Item);

class TListHistory : public QObject {
  Q_OBJECT

 public:
  TListHistory(TItemListObject& List, TEdit& AnimCount, QObject* parent = nullptr);

  QUndoStack* Stack() { return &FStack; }
  // Forgets every step, as a new list does.
  void Clear();

  // While one lives, changes of the list and the animation count are not recorded:
  // the command that makes them records itself.
  class TApplying {
   public:
    explicit TApplying(TListHistory& History) : FHistory(History) { ++FHistory.FApplying; }
    ~TApplying() { --FHistory.FApplying; }
    TApplying(const TApplying&) = delete;
    TApplying& operator=(const TApplying&) = delete;

   private:
    TListHistory& FHistory;
  };

  // Steps recorded together undo and redo as one (a drop of several pictures).
  // Nothing is recorded when no step was added between Begin and End.
  // The group is named after its first step.
  void BeginGroup();
  void EndGroup();

  // The list has put a new item in as row 0 (a picture or a gap); Selected was the
  // selected row before.
  void Inserted(const QString& Text, int Selected);
  // Row Row, then selected, was taken out of the list; the history keeps Item.
  void Removed(const QString& Text, int Row, std::unique_ptr<TItemBaseObject> Item);
  // The selected row moved from row From to row To.
  void Moved(const QString& Text, int From, int To);
  // The settings of row Row changed from Before to what the row has now.
  void SettingsChanged(const QString& Text, int Row, const TRowSettings& Before);
  // The list replaced all its rows, handing back the old ones (see ExchangeRows) and
  // the animation count it had; Selected was the selected row before.
  void Replaced(const QString& Text, std::vector<std::unique_ptr<TItemBaseObject>> Old,
                const std::string& OldAnimCount, int Selected);
  // The rows in Old were swapped for new items (SwapRow); Old holds the old items.
  void Swapped(const QString& Text, std::vector<std::pair<int, std::unique_ptr<TItemBaseObject>>> Old);

  TItemListObject& List() { return FList; }
  TEdit& AnimCount() { return FAnimCount; }
  bool Applying() const { return FApplying > 0; }

  // The undo text of a change of the animation count.
  static const char* const kAnimCountText;

 signals:
  // A step was recorded (also when the oldest step was dropped and the stack's index
  // stayed the same).
  void Recorded();

 private:
  void AnimCountEdited(const QString& Text);
  void Push(QUndoCommand* Command);

  TItemListObject& FList;
  TEdit& FAnimCount;
  QUndoStack FStack;
  QString FAnimText;  // the count before the change being typed
  int FApplying = 0;
  std::unique_ptr<QUndoCommand> FGroup;
};
