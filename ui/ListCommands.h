// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list commands of the main window, one row each: the list box's context menu,
// the window's shortcuts and the undo texts are all made from this table. A new
// command is a new row here and its handler in TfrmMain (README: "Adding a list
// command").
#include <QKeySequence>
#include <QList>
#include <QString>
#include <span>

class TfrmMain;

struct TListCommand {
  const char* Name;         // the action's object name
  const char* Caption;      // the menu text without its accelerator: the undo text too
  char Accelerator;         // the menu's underlined letter; 0 for none
  bool Asks;                // opens a dialog or a window first: "..." after the menu text
  const char* Shortcuts;    // window shortcuts, portable key texts separated by ", "; "" for none
  void (TfrmMain::*Handler)();
  bool GroupStart;          // a separator goes before it in the menu
};

// Every list command, in menu order.
std::span<const TListCommand> ListCommands();

// The row whose action is called Name, or nullptr.
const TListCommand* FindListCommand(const QString& Name);

// "アイテム削除(&R)", "リストを開く(&L)...": the caption, its accelerator, the ellipsis.
QString MenuText(const TListCommand& Command);
// The caption alone, as "元に戻す: アイテム削除" names the step.
QString UndoText(const TListCommand& Command);
QList<QKeySequence> CommandShortcuts(const TListCommand& Command);
