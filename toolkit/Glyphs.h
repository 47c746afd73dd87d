// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glyphs of the main window's and the dialogs' buttons and the program icon,
// built in as resources. A glyph bitmap is 32 x 16: the picture on the left, its greyed copy
// for the disabled state on the right; its bottom-left pixel's colour is drawn as
// transparent.
#include <QIcon>
#include <QString>

// The glyph of the named button ("btnNew", "btnOpen", ...).
QIcon ButtonGlyph(const QString& ButtonName);

// The 32 x 32 program icon.
QIcon ProgramIcon();

// The glyph of a dialog's OK ("ok") or Cancel ("cancel") button.
QIcon DialogGlyph(const QString& Name);
