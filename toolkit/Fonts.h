// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's fonts. The forms ask for "ＭＳ Ｐゴシック" (proportional) and
// "ＭＳ ゴシック" (fixed pitch) at 12 px by name; on this platform those names are
// substituted by the IPA Gothic fonts, whose cells match: a half-width character is
// one cell, a full-width one two.
#include <QFont>
#include <QString>

QString ProportionalGothicName();  // "ＭＳ Ｐゴシック"
QString FixedGothicName();         // "ＭＳ ゴシック"

// Registers the substitutions and makes the proportional font with fallbacks the
// application's font (file dialogs, message boxes); call once after the application
// object exists.
void InstallFontSubstitutions();

// The 12-pixel fonts the forms use. Their captions and the list's Shift-JIS rows
// hold only characters that the substituted fonts have, so these fonts take no
// fallback fonts: finding those for every script a caption uses costs more than
// half of the program's start-up.
QFont ProportionalGothic12();
QFont FixedGothic12();

// The proportional font with fallbacks, for text that comes from outside, such as
// file names, which may hold characters the Gothic font lacks.
QFont ProportionalGothic12WithFallback();
