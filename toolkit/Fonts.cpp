// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace {

// The families whose cells match the forms' fonts, best first: on Windows its own
// Gothic fonts, the forms' fonts themselves.
#ifdef Q_OS_WIN
const char* const kProportionalIpa[] = {"MS PGothic", "IPAPGothic", "IPAGothic"};
const char* const kFixedIpa[] = {"MS Gothic", "IPAGothic"};
#else
const char* const kProportionalIpa[] = {"IPAPGothic", "IPAGothic"};
const char* const kFixedIpa[] = {"IPAGothic"};
#endif

TGothicFallbacks gChosen;

bool Whole(const TFontFamily& Family) { return Family.Latin && Family.Kana; }

const TFontFamily* Find(const QList<TFontFamily>& Installed, const QString& Name) {
  for (const TFontFamily& family : Installed)
    if (family.Name.compare(Name, Qt::CaseInsensitive) == 0) return &family;
  return nullptr;
}

// The families that pass Test, those with the wanted pitch first.
QStringList Families(const QList<TFontFamily>& Installed, bool (*Test)(const TFontFamily&), bool FixedFirst) {
  QStringList first, rest;
  for (const TFontFamily& family : Installed)
    if (Test(family)) (family.FixedPitch == FixedFirst ? first : rest) << family.Name;
  return first + rest;
}

}  // namespace

QString ProportionalGothicName() { return QString::fromUtf8("ＭＳ Ｐゴシック"); }
QString FixedGothicName() { return QString::fromUtf8("ＭＳ ゴシック"); }

TGothicFallbacks ChooseGothicFallbacks(const QList<TFontFamily>& Installed) {
  TGothicFallbacks chosen;
  for (const char* name : kProportionalIpa)
    if (const TFontFamily* family = Find(Installed, QString::fromLatin1(name)); family && Whole(*family))
      chosen.Proportional << family->Name;
  for (const char* name : kFixedIpa)
    if (const TFontFamily* family = Find(Installed, QString::fromLatin1(name)); family && Whole(*family))
      chosen.Fixed << family->Name;
  if (!chosen.Proportional.isEmpty() && !chosen.Fixed.isEmpty()) return chosen;

  const QStringList whole = Families(Installed, Whole, false);
  if (!whole.isEmpty()) {
    chosen.Proportional << whole;
    chosen.Fixed << Families(Installed, Whole, true);
    chosen.Proportional.removeDuplicates();
    chosen.Fixed.removeDuplicates();
    return chosen;
  }
  const auto latin = [](const TFontFamily& family) { return family.Latin; };
  chosen.Proportional << Families(Installed, latin, false);
  chosen.Fixed << Families(Installed, latin, true);
  chosen.Proportional.removeDuplicates();
  chosen.Fixed.removeDuplicates();
  chosen.Merge = true;
  return chosen;
}

namespace {

TFontFamily Described(const QString& Name) {
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(Name);
  return {Name, systems.contains(QFontDatabase::Latin), systems.contains(QFontDatabase::Japanese),
          QFontDatabase::isFixedPitch(Name)};
}

}  // namespace

QList<TFontFamily> InstalledFamilies() {
  QList<TFontFamily> installed;
  for (const QString& name : QFontDatabase::families()) installed << Described(name);
  return installed;
}

#ifdef Q_OS_WIN
namespace {

// Japanese fonts are an optional feature of Windows: without one, the IPA Gothic
// fonts shipped in the folder beside the program are the program's own.
void AddShippedFontsIfNoJapanese() {
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)) return;
  const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/") + QString::fromLatin1(kShippedFontsFolder));
  for (const QString& file : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
    QFontDatabase::addApplicationFont(folder.filePath(file));
}

}  // namespace
#endif

void InstallFontSubstitutions() {
#ifdef Q_OS_WIN
  AddShippedFontsIfNoJapanese();
#endif
  // The IPA fonts are looked up by name first; only when they are missing or lack
  // something is every family examined. They are looked up among the families'
  // names: QFontDatabase::hasFamily would first have fontconfig resolve each name as
  // an alias, running every substitution rule of its configuration.
  const QStringList families = QFontDatabase::families();
  QList<TFontFamily> ipa;
  for (const char* name : kProportionalIpa)
    for (const QString& family : families)
      if (family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) ipa << Described(family);
  gChosen = ChooseGothicFallbacks(ipa);
  if (gChosen.Merge || gChosen.Proportional.isEmpty() || gChosen.Fixed.isEmpty())
    gChosen = ChooseGothicFallbacks(InstalledFamilies());
  QFont::insertSubstitutions(ProportionalGothicName(), gChosen.Proportional);
  QFont::insertSubstitutions(FixedGothicName(), gChosen.Fixed);
  QGuiApplication::setFont(ProportionalGothic12WithFallback());
}

const TGothicFallbacks& GothicFallbacks() { return gChosen; }

// As InstallFontSubstitutions, through QGuiApplication: the fonts a desktop's theme
// gives some classes of widget (menus, say) stay theirs.
TBuildingForms::TBuildingForms() : FApplicationFont(QGuiApplication::font()) {
  QGuiApplication::setFont(ProportionalGothic12());
}

TBuildingForms::~TBuildingForms() { QGuiApplication::setFont(FApplicationFont); }

static QFont Gothic12(const QString& name, const QStringList& chosen, bool fixedPitch, bool fallback) {
  // The font asks for the families the name stands for by their own names: for a
  // name that no family bears, Qt would first have fontconfig sort every installed
  // font as a fallback for it. Before the families are chosen, the name.
  QFont font;
  font.setFamilies(chosen.isEmpty() ? QStringList{name} : chosen);
  font.setPixelSize(12);
  font.setFixedPitch(fixedPitch);
  font.setStyleHint(fixedPitch ? QFont::TypeWriter : QFont::SansSerif);
  QFont::StyleStrategy strategy = fixedPitch ? QFont::NoAntialias : QFont::PreferDefault;
  if (!fallback && !gChosen.Merge) strategy = QFont::StyleStrategy(strategy | QFont::NoFontMerging);
  font.setStyleStrategy(strategy);
  // Antialiased text is drawn unhinted. The desktop's usual light hinting would have
  // FreeType's auto-hinter analyse every character of the face when its first glyph
  // is loaded, for a look that differs little at this size. The fixed-pitch font,
  // drawn without antialiasing, keeps the font's own hinting.
  if (!fixedPitch) font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont ProportionalGothic12() { return Gothic12(ProportionalGothicName(), gChosen.Proportional, false, false); }
QFont FixedGothic12() { return Gothic12(FixedGothicName(), gChosen.Fixed, true, false); }
QFont ProportionalGothic12WithFallback() {
  return Gothic12(ProportionalGothicName(), gChosen.Proportional, false, true);
}
