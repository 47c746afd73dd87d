// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's fonts. The forms' fonts are "ＭＳ Ｐゴシック" (proportional) and
// "ＭＳ ゴシック" (fixed pitch) at 12 px; on this platform those names stand for the
// IPA Gothic fonts, whose cells match: a half-width character is one cell, a
// full-width one two. The fonts below ask for the chosen families by their own names,
// and the two names are substitutions for them, for any font asked for by name.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

QString ProportionalGothicName();  // "ＭＳ Ｐゴシック"
QString FixedGothicName();         // "ＭＳ ゴシック"

// On Windows, the folder beside the program whose fonts (the IPA Gothic fonts) the
// program loads when the system has no Japanese font.
constexpr const char* kShippedFontsFolder = "fonts";

// One installed font family, as the font database describes it.
struct TFontFamily {
  QString Name;
  bool Latin = false;  // Latin letters and digits
  bool Kana = false;   // Japanese: kana and kanji
  bool FixedPitch = false;
};

// The families the two Gothic names stand for, best first.
struct TGothicFallbacks {
  QStringList Proportional;
  QStringList Fixed;
  // No family has both Latin and kana: the forms' fonts take missing characters from
  // other fonts, which costs start-up time but shows every character.
  bool Merge = false;
};

// The IPA Gothic fonts when they are installed whole; else the installed families
// that have Latin and kana (fixed-pitch ones first for the fixed name); else those
// with Latin, merged with whatever has kana.
TGothicFallbacks ChooseGothicFallbacks(const QList<TFontFamily>& Installed);

// Every family of the font database, with what it covers.
QList<TFontFamily> InstalledFamilies();

// Chooses the families once from the font database (on Windows first adding the
// shipped fonts when the system has no Japanese font), registers them as the
// substitutions and makes the proportional font with fallbacks the application's
// font (file dialogs, message boxes); call once after the application object exists,
// before the fonts below are made.
void InstallFontSubstitutions();
// What InstallFontSubstitutions chose.
const TGothicFallbacks& GothicFallbacks();

// The 12-pixel fonts the forms use. Their captions and the list's Shift-JIS rows
// hold only characters that the substituted fonts have, so these fonts take no
// fallback fonts (finding those for every script a caption uses costs more than
// half of the program's start-up) unless no installed family has them all.
// The fixed-pitch one, a cell a Shift-JIS byte wide (the list's rows, the counts'
// captions), is drawn without antialiasing, as a 12-pixel Gothic's bitmaps are: an
// underscore then lies whole on the row's last line instead of half on it, which on
// the selection's colour is all but invisible.
QFont ProportionalGothic12();
QFont FixedGothic12();

// The proportional font with fallbacks, for text that comes from outside, such as
// file names, which may hold characters the Gothic font lacks.
QFont ProportionalGothic12WithFallback();

// While it lives, the application's font is the forms' proportional font. A line edit
// lays out its empty text in the application's font before it takes its parent's, so
// building a form would otherwise load the font with fallbacks, which the form itself
// may never show.
class TBuildingForms {
 public:
  TBuildingForms();
  ~TBuildingForms();
  TBuildingForms(const TBuildingForms&) = delete;
  TBuildingForms& operator=(const TBuildingForms&) = delete;

 private:
  QFont FApplicationFont;
};
