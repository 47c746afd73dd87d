#pragma once
// The program's fonts. The forms ask for "ＭＳ Ｐゴシック" (proportional) and
// "ＭＳ ゴシック" (fixed pitch) at 12 px by name; on this platform those names are
// substituted by the IPA Gothic fonts, whose cells match: a half-width character is
// one cell, a full-width one two.
#include <QFont>
#include <QString>

QString ProportionalGothicName();  // "ＭＳ Ｐゴシック"
QString FixedGothicName();         // "ＭＳ ゴシック"

// Registers the substitutions; call once after the application object exists.
void InstallFontSubstitutions();

// The 12-pixel fonts the forms use.
QFont ProportionalGothic12();
QFont FixedGothic12();
