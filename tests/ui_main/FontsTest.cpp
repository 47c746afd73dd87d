// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The forms' Gothic fonts: which installed families stand for them, and, in a child
// with only some fonts visible to it, that Latin letters and digits still show.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "toolkit/Fonts.h"

namespace {

// Proportional and fixed-pitch families, with Latin, kana or both.
const TFontFamily kIpaP{QStringLiteral("IPAPGothic"), true, true, false};
// The flags after the name are Latin, kana and fixed pitch: true, false, true for DejaVu Sans Mono
// means Latin without kana, in one width.
const TFontFamily kIpa{QStringLiteral("IPAGothic"), true, true, true};
const TFontFamily kDejaVu{QStringLiteral("DejaVu Sans"), true, false, false};
const TFontFamily kDejaVuMono{QStringLiteral("DejaVu Sans Mono"), true, false, true};
const TFontFamily kDroid{QStringLiteral("Droid Sans Fallback"), false, true, false};
const TFontFamily kNoto{QStringLiteral("Noto Sans CJK JP"), true, true, false};
const TFontFamily kNotoMono{QStringLiteral("Noto Sans Mono CJK JP"), true, true, true};

// The families named, as the table above describes them.
QList<TFontFamily> Families(const QStringList& Names) {
  // The result follows the order of Names, not that of the table, and a name the table lacks is
  // dropped without notice.
  QList<TFontFamily> families;
  for (const QString& name : Names)
    for (const TFontFamily& known : {kIpaP, kIpa, kDejaVu, kDejaVuMono, kDroid, kNoto, kNotoMono})
      if (known.Name == name) families << known;
  return families;
}

// "key=value" lines of the probe, run with only the fonts of Folders visible.
QMap<QString, QString> Probe(const QStringList& Folders, QTemporaryDir& Dir) {
  // The configuration names Folders alone and includes no system file, so the child sees no other
  // fonts. The cache lies in Dir and is removed with it.
  QString config = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n");
  for (const QString& folder : Folders) config += QStringLiteral("  <dir>%1</dir>\n").arg(folder);
  config += QStringLiteral("  <cachedir>%1</cachedir>\n</fontconfig>\n").arg(Dir.filePath(QStringLiteral("cache")));
  QFile file(Dir.filePath(QStringLiteral("fonts.conf")));
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(config.toUtf8());
  // Closed before the child starts, so that the whole text is on disk when fontconfig reads it.
  file.close();
  QProcess probe;
  // The child inherits the rest of the environment. FONTCONFIG_FILE puts the file above in place
  // of the system's configuration, and the offscreen platform needs no display.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FONTCONFIG_FILE"), file.fileName());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  probe.setProcessEnvironment(environment);
  probe.start(QStringLiteral(MIRELU_FONT_PROBE), {});
  // A probe that does not start, runs longer than 60 seconds or ends with an error code gives an
  // empty map, which the caller reports as a probe that did not run.
  if (!probe.waitForFinished(60000) || probe.exitCode() != 0) return {};
  QMap<QString, QString> values;
  for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    values.insert(line.section('=', 0, 0), line.section('=', 1));
  return values;
}

}  // namespace

// The choice is tested on made-up lists, so its rows do not depend on the machine. The tests with
// the probe need real fonts and are skipped where the folders or the IPA families are missing.
class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void choice_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("proportional");
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<bool>("merge");
    QTest::newRow("IPA") << QStringList{"DejaVu Sans", "IPAGothic", "IPAPGothic", "Droid Sans Fallback"} << QStringList{"IPAPGothic", "IPAGothic"}
                         << QStringList{"IPAGothic"} << false;
    QTest::newRow("IPA fixed only") << QStringList{"DejaVu Sans", "IPAGothic"} << QStringList{"IPAGothic"}
                                    << QStringList{"IPAGothic"} << false;
    // Without IPA the families with both Latin and kana are taken, the one of the fitting pitch
    // first and the other behind it. DejaVu and Droid are passed over, and nothing is merged.
    QTest::newRow("another whole family") << QStringList{"DejaVu Sans Mono", "Noto Sans Mono CJK JP", "Droid Sans Fallback", "Noto Sans CJK JP"}
                                          << QStringList{"Noto Sans CJK JP", "Noto Sans Mono CJK JP"}
                                          << QStringList{"Noto Sans Mono CJK JP", "Noto Sans CJK JP"} << false;
    // No family here has both scripts: those with Latin are named, the fitting pitch first, and
    // Merge is set, while the kana family itself is not listed.
    QTest::newRow("kana without Latin") << QStringList{"Droid Sans Fallback", "DejaVu Sans Mono", "DejaVu Sans"}
                                        << QStringList{"DejaVu Sans", "DejaVu Sans Mono"}
                                        << QStringList{"DejaVu Sans Mono", "DejaVu Sans"} << true;
    // With no Latin family to name both lists stay empty, yet Merge is still set.
    QTest::newRow("Droid only") << QStringList{"Droid Sans Fallback"} << QStringList() << QStringList() << true;
  }
  void choice() {
    QFETCH(QStringList, installed);
    QFETCH(QStringList, proportional);
    QFETCH(QStringList, fixed);
    QFETCH(bool, merge);
    const TGothicFallbacks chosen = ChooseGothicFallbacks(Families(installed));
    QCOMPARE(chosen.Proportional, proportional);
    QCOMPARE(chosen.Fixed, fixed);
    QCOMPARE(chosen.Merge, merge);
  }

  // While forms are built, the application's font is the forms' own, so that a line
  // edit's first layout loads no other font; afterwards message boxes and file
  // dialogs have their font with fallbacks again.
  void buildingFormsLendsTheFormsFont() {
    const QFont before = QApplication::font();
    QCOMPARE(before, ProportionalGothic12WithFallback());
    {
      // Its destructor gives the earlier font back, so the inner braces decide how long the forms'
      // font is lent.
      const TBuildingForms building;
      QCOMPARE(QApplication::font(), ProportionalGothic12());
      QLineEdit edit;
      QCOMPARE(edit.font(), ProportionalGothic12());
    }
    QCOMPARE(QApplication::font(), before);
    QLineEdit edit;
    QCOMPARE(edit.font(), before);
  }

  // Without the IPA fonts the forms' fonts still have Latin letters and digits.
  void withoutTheIpaFonts_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("merge");
    // The merge column holds the probe's own text, "0" or "1". DejaVu has Latin but no kana, so
    // the second row expects Merge to be set, as in the choice without a whole family.
    QTest::newRow("all fonts") << QStringList{"/usr/share/fonts"} << "0";
    QTest::newRow("DejaVu only") << QStringList{"/usr/share/fonts/truetype/dejavu"} << "1";
  }
  void withoutTheIpaFonts() {
    QFETCH(QStringList, folders);
    QFETCH(QString, merge);
#ifdef Q_OS_WIN
    QSKIP("the probe limits the fonts through fontconfig, which Windows has not");
#endif
    for (const QString& folder : folders)
      if (!QDir(folder).exists()) QSKIP("this system keeps its fonts elsewhere");
    QTemporaryDir dir;
    const QMap<QString, QString> probed = Probe(folders, dir);
    QVERIFY2(!probed.isEmpty(), "the probe did not run");
    // The row that expects 0 is meant for the IPA fonts. Without them the folder may hold no
    // family with both scripts, and 1 would then be the right answer, so the row is skipped.
    if (merge == "0" && !probed.value("proportional.family").startsWith("IPA")) QSKIP("the IPA fonts are not installed");
    QCOMPARE(probed.value("merge"), merge);
    for (const char* key : {"proportional.latin", "proportional.digits", "fixed.latin", "fixed.digits"})
      QVERIFY2(probed.value(key) == "1", key);
  }
};

int RunFontsTest(int argc, char** argv) {
  FontsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "FontsTest.moc"
