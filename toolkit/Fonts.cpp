// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Fonts.h"

#include <QGuiApplication>
#include <QStringList>

QString ProportionalGothicName() { return QString::fromUtf8("ＭＳ Ｐゴシック"); }
QString FixedGothicName() { return QString::fromUtf8("ＭＳ ゴシック"); }

void InstallFontSubstitutions() {
  QFont::insertSubstitutions(ProportionalGothicName(), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(FixedGothicName(), {QStringLiteral("IPAGothic")});
  QGuiApplication::setFont(ProportionalGothic12WithFallback());
}

static QFont Gothic12(const QString& family, bool fixedPitch, bool fallback) {
  QFont font(family);
  font.setPixelSize(12);
  font.setFixedPitch(fixedPitch);
  font.setStyleHint(fixedPitch ? QFont::TypeWriter : QFont::SansSerif);
  if (!fallback) font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QFont ProportionalGothic12() { return Gothic12(ProportionalGothicName(), false, false); }
QFont FixedGothic12() { return Gothic12(FixedGothicName(), true, false); }
QFont ProportionalGothic12WithFallback() { return Gothic12(ProportionalGothicName(), false, true); }
