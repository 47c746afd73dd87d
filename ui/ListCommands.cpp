// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListCommands.h"

#include <array>

#include "ui/uMain.h"

namespace {

// clang-format off
const std::array kCommands{
  //             name              caption                  alt  asks   shortcuts              handler                         group
  TListCommand{"actNew",          "新規",                   'N', false, "",                    &TfrmMain::btnNewClick,         false},
  TListCommand{"actOpenPicture",  "画像を開く",             'O', true,  "",                    &TfrmMain::btnOpenClick,        false},
  TListCommand{"actSaveAs",       "BMPに保存",              'A', true,  "",                    &TfrmMain::btnSaveAsClick,      false},
  TListCommand{"actUp",           "アイテム上へ",           'U', false, "",                    &TfrmMain::btnUpClick,          true},
  TListCommand{"actDown",         "アイテム下へ",           'D', false, "",                    &TfrmMain::btnDownClick,        false},
  TListCommand{"actInsert",       "区切り挿入",             'I', false, "",                    &TfrmMain::btnInsertClick,      false},
  TListCommand{"actRemove",       "アイテム削除",           'R', false, "",                    &TfrmMain::btnRemoveClick,      false},
  TListCommand{"actProperty",     "アイテム設定",           'P', false, "",                    &TfrmMain::btnPropertyClick,    false},
  TListCommand{"actReduce",       "色数を減らす",           'C', true,  "",                    &TfrmMain::ReduceClick,         false},
  TListCommand{"actFitColours",   "色数を合わせる",         'F', true,  "",                    &TfrmMain::FitColoursClick,     false},
  TListCommand{"actReload",       "画像を読み直す",         'E', false, "Ctrl+R",              &TfrmMain::ReloadClick,         false},
  TListCommand{"actOpenList",     "リストを開く",           'L', true,  "Ctrl+O",              &TfrmMain::OpenListClick,       true},
  TListCommand{"actSaveList",     "リストを保存",           'S', true,  "Ctrl+S",              &TfrmMain::SaveListClick,       false},
  TListCommand{"actUndo",         "元に戻す",               0,   false, "Ctrl+Z",              &TfrmMain::UndoClick,           true},
  TListCommand{"actRedo",         "やり直し",               0,   false, "Ctrl+Shift+Z, Ctrl+Y", &TfrmMain::RedoClick,           false},
  TListCommand{"mnuPalette",      "パレットとアニメーション", 0,  false, "F5",                  &TfrmMain::ShowPaletteWindow,   true},
};
// clang-format on

}  // namespace

// The span views the constant table, which lives as long as the program, so callers may keep
// pointers to its rows.
std::span<const TListCommand> ListCommands() { return kCommands; }

// The comparison is exact and case-sensitive, and the first match wins, so each name should occur
// once. The result points into the table and is not the caller's to delete.
const TListCommand* FindListCommand(const QString& Name) {
  for (const TListCommand& command : kCommands)
    if (Name == QLatin1String(command.Name)) return &command;
  return nullptr;
}

// For actNew this gives "新規(&N)"; for actUndo, with accelerator 0 and Asks false, the caption
// comes back unchanged.
QString MenuText(const TListCommand& Command) {
  // The captions hold Japanese text in UTF-8, so they cannot go through the Latin-1 conversions
  // used for names and shortcuts.
  QString text = QString::fromUtf8(Command.Caption);
  // The ampersand makes Qt underline the letter and use it as the menu key; the test keeps a null
  // character out of the text.
  if (Command.Accelerator) text += QStringLiteral("(&%1)").arg(QLatin1Char(Command.Accelerator));
  if (Command.Asks) text += QStringLiteral("...");
  return text;
}

// Leaves out the ampersand and the dots, which have a meaning only in a menu.
QString UndoText(const TListCommand& Command) { return QString::fromUtf8(Command.Caption); }

// Keeps the table's order: actRedo gives Ctrl+Shift+Z and then Ctrl+Y.
QList<QKeySequence> CommandShortcuts(const TListCommand& Command) {
  QList<QKeySequence> keys;
  // The split comes first because QKeySequence would read "Ctrl+Shift+Z, Ctrl+Y" as one sequence
  // of two strokes, not as two alternatives. Skipping empty parts turns "" into no shortcut at all
  // instead of one empty one, and the portable format does not depend on the user's language.
  for (const QString& key : QString::fromLatin1(Command.Shortcuts).split(QStringLiteral(", "), Qt::SkipEmptyParts))
    keys << QKeySequence::fromString(key, QKeySequence::PortableText);
  return keys;
}
