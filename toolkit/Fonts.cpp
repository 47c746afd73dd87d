#include "toolkit/Fonts.h"

#include <QStringList>

QString ProportionalGothicName() { return QString::fromUtf8("ＭＳ Ｐゴシック"); }
QString FixedGothicName() { return QString::fromUtf8("ＭＳ ゴシック"); }

void InstallFontSubstitutions() {
  QFont::insertSubstitutions(ProportionalGothicName(), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(FixedGothicName(), {QStringLiteral("IPAGothic")});
}

static QFont Gothic12(const QString& family, bool fixedPitch) {
  QFont font(family);
  font.setPixelSize(12);
  font.setFixedPitch(fixedPitch);
  font.setStyleHint(fixedPitch ? QFont::TypeWriter : QFont::SansSerif);
  return font;
}

QFont ProportionalGothic12() { return Gothic12(ProportionalGothicName(), false); }
QFont FixedGothic12() { return Gothic12(FixedGothicName(), true); }
