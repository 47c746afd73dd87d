// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the application's fonts as the program does and prints what the forms' fonts
// came to, one "key=value" a line, for a test that runs it under a font
// configuration of its own.
#include <QFontInfo>
#include <QFontMetrics>
#include <QTextStream>

#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  QTextStream out(stdout);
  out << "merge=" << (GothicFallbacks().Merge ? 1 : 0) << '\n';
  const struct {
    const char* Key;
    QFont Font;
  } fonts[] = {{"proportional", ProportionalGothic12()}, {"fixed", FixedGothic12()}};
  for (const auto& font : fonts) {
    const QFontMetrics metrics(font.Font);
    out << font.Key << ".family=" << QFontInfo(font.Font).family() << '\n';
    out << font.Key << ".latin=" << (metrics.inFont(QLatin1Char('A')) && metrics.inFont(QLatin1Char('g')) ? 1 : 0)
        << '\n';
    out << font.Key << ".digits=" << (metrics.inFont(QLatin1Char('0')) && metrics.inFont(QLatin1Char('9')) ? 1 : 0)
        << '\n';
  }
  return 0;
}
