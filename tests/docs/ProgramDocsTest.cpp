// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the programs say about themselves: --help and --version answer without a
// display, and the manual pages, English and Japanese, describe exactly the
// options that --help offers and the keys the main window answers.
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "toolkit/Application.h"
#include "ui/uMain.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct TRun {
  int Exit = -1;
  QString Out, Err;
};

// Runs Program as a desktop-less shell would: no display, no platform chosen.
TRun RunWithoutDisplay(const QString& Program, const QStringList& Arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(Program, Arguments);
  TRun run;
  if (!process.waitForFinished(30000)) return run;
  run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The options a --help text offers: on each line that starts with an option, the
// options before its description ("  -o FILE, --output=FILE", "  --rows   ...").
QStringList OptionsOfHelp(const QString& Help) {
  static const QRegularExpression entry(QStringLiteral(
      "^ +(--?[A-Za-z0-9-]*(?:[ =][A-Z]+)?(?:, --?[A-Za-z0-9-]+(?:[ =][A-Z]+)?)*)(?: {2,}|$)"));
  static const QRegularExpression option(QStringLiteral("--?[A-Za-z0-9][A-Za-z0-9-]*|^--$"));
  QStringList options;
  for (const QString& line : Help.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch head = entry.match(line);
    if (!head.hasMatch()) continue;
    for (const QString& word : head.captured(1).split(QRegularExpression(QStringLiteral("[ ,=]+")))) {
      if (option.match(word).hasMatch()) options << word;
    }
  }
  options.removeDuplicates();
  return options;
}

// The blank-separated arguments of a roff request, double quotes removed.
QStringList RoffArguments(const QString& Text) {
  QStringList arguments;
  QString current;
  bool quoted = false, any = false;
  for (const QChar c : Text) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      any = true;
    } else if (c == QLatin1Char(' ') && !quoted) {
      if (any) arguments << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) arguments << current;
  return arguments;
}

// The text a line of one of our pages sets: a font request loses its name and its
// arguments are joined (the alternating ones without blanks), and the escapes the
// pages use become their characters.
QString RoffText(const QString& Line) {
  static const QRegularExpression font(QStringLiteral("^\\.(B|I|BR|BI|IB|IR|RB|RI)(?: (.*))?$"));
  QString text = Line;
  if (const QRegularExpressionMatch request = font.match(Line); request.hasMatch())
    text = RoffArguments(request.captured(2)).join(request.captured(1).size() == 2 ? QString() : QStringLiteral(" "));
  static const QRegularExpression fontEscape(QStringLiteral("\\\\f[BIRP]"));
  text.remove(fontEscape);
  text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
  text.remove(QStringLiteral("\\&"));
  return text;
}

// The tags of the .TP entries of a manual page, by the section (.SH) they are in.
QMap<QString, QStringList> TagsBySection(const QString& Path) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QMap<QString, QStringList> tags;
  QString section;
  bool tagNext = false;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String(".\\\""))) continue;  // a comment
    if (line.startsWith(QLatin1String(".SH "))) {
      section = RoffArguments(line.mid(4)).join(QLatin1Char(' '));
    } else if (line == QLatin1String(".TP") || line.startsWith(QLatin1String(".TP "))) {
      tagNext = true;
    } else if (tagNext) {
      tags[section] << RoffText(line);
      tagNext = false;
    }
  }
  return tags;
}

// The options named in tags: "-o FILE, --output=FILE" names -o and --output.
QStringList OptionsIn(const QStringList& Tags) {
  static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[A-Za-z0-9][A-Za-z0-9-]*|--(?![\\w-]))"));
  QStringList options;
  for (const QString& tag : Tags)
    for (const QRegularExpressionMatch& m : option.globalMatch(tag)) options << m.captured(1);
  options.removeDuplicates();
  return options;
}

// The keys named in tags: every word of Latin letters, digits and "+" that reads
// back as one key ("Ctrl+O", "F5").
QStringList KeysIn(const QStringList& Tags) {
  static const QRegularExpression latin(QStringLiteral("^[A-Za-z0-9+]+$"));
  QStringList keys;
  for (const QString& tag : Tags)
    for (const QString& word : tag.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
      if (!latin.match(word).hasMatch()) continue;
      const QKeySequence key = QKeySequence::fromString(word, QKeySequence::PortableText);
      if (key.count() == 1 && key.toString(QKeySequence::PortableText) == word) keys << word;
    }
  keys.removeDuplicates();
  return keys;
}

// Every key the main window answers, as the manual page names it: the shortcuts of
// its actions and the Alt keys of its visible buttons. The window's table of list
// commands joins this list: each command's shortcut is added here.
QStringList WindowKeys(const TfrmMain& Form) {
  QStringList keys;
  for (const QAction* action : Form.actions())
    for (const QKeySequence& shortcut : action->shortcuts()) keys << shortcut.toString(QKeySequence::PortableText);
  for (const QAbstractButton* button : Form.findChildren<QAbstractButton*>()) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
    if (button->isVisibleTo(&Form) && !mnemonic.isEmpty()) keys << mnemonic.toString(QKeySequence::PortableText);
  }
  keys.removeDuplicates();
  return keys;
}

// What one list has and the other lacks, for a failure message.
QString Missing(const QStringList& From, const QStringList& In) {
  QStringList missing;
  for (const QString& item : From)
    if (!In.contains(item)) missing << item;
  return missing.join(QStringLiteral(", "));
}

// The pages of each language and the names of their sections.
struct TPageLanguage {
  const char* Name;
  const char* Folder;  // below data/man
  const char* Options;
  const char* Keys;
};
const TPageLanguage kLanguages[] = {
    {"English", "/en", "OPTIONS", "KEYS"},
    {"Japanese", "", "オプション", "キー"},
};

QString PagePath(const TPageLanguage& Language, const char* Page) {
  return QStringLiteral(MIRELU_MAN) + QString::fromUtf8(Language.Folder) + QLatin1Char('/') + QString::fromUtf8(Page);
}

}  // namespace

class ProgramDocsTest : public QObject {
  Q_OBJECT

 private slots:
  // Answered before anything of the window system exists: our own text under the
  // program's bare name, nothing on standard error.
  void answersWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("begins");
    const QString usage = U("使い方: mirelu [オプション] [FILE...]\n");
    const QString version = QStringLiteral("mirelu " MIRELU_VERSION "\n");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << usage;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << usage;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version;
    QTest::newRow("after a file") << QStringList{QStringLiteral("a.bmp"), QStringLiteral("--version")} << version;
  }
  void answersWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, begins);
    const TRun run = RunWithoutDisplay(QStringLiteral(MIRELU_PROGRAM), arguments);
    QCOMPARE(run.Exit, 0);
    QCOMPARE(run.Err, QString());
    QVERIFY2(run.Out.startsWith(begins), qPrintable(run.Out));
    if (begins.endsWith(QLatin1String("]\n"))) QVERIFY(run.Out.size() > begins.size());  // more than the usage line
    QVERIFY2(!run.Out.contains(QFileInfo(QStringLiteral(MIRELU_PROGRAM)).absolutePath()), qPrintable(run.Out));
  }

  // Every option --help offers has its own entry under OPTIONS (オプション), and
  // every entry there is an option --help offers.
  void pageDescribesEveryOption_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("section");
    for (const TPageLanguage& language : kLanguages) {
      const QString section = U(language.Options);
      QTest::addRow("mirelu, %s", language.Name)
          << QStringLiteral(MIRELU_PROGRAM) << PagePath(language, "mirelu.1") << section;
      QTest::addRow("mirelu-compose, %s", language.Name)
          << QStringLiteral(MIRELU_COMPOSE) << PagePath(language, "mirelu-compose.1") << section;
    }
  }
  void pageDescribesEveryOption() {
    QFETCH(QString, program);
    QFETCH(QString, page);
    QFETCH(QString, section);
    const TRun help = RunWithoutDisplay(program, {QStringLiteral("--help")});
    QCOMPARE(help.Exit, 0);
    const QStringList offered = OptionsOfHelp(help.Out);
    QVERIFY2(offered.contains(QStringLiteral("--help")) && offered.contains(QStringLiteral("--version")),
             qPrintable(offered.join(QLatin1Char(' '))));
    const QStringList described = OptionsIn(TagsBySection(page).value(section));
    QVERIFY2(Missing(offered, described).isEmpty(),
             qPrintable(QStringLiteral("offered by --help, no entry in ") + page + QStringLiteral(": ") +
                        Missing(offered, described)));
    QVERIFY2(Missing(described, offered).isEmpty(),
             qPrintable(QStringLiteral("described in ") + page + QStringLiteral(", not offered by --help: ") +
                        Missing(described, offered)));
  }

  // Every key the window answers has its entry under KEYS (キー) in mirelu(1),
  // and every key there is one the window answers.
  void pageDescribesEveryKey_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("section");
    for (const TPageLanguage& language : kLanguages)
      QTest::addRow("%s", language.Name) << PagePath(language, "mirelu.1") << U(language.Keys);
  }
  void pageDescribesEveryKey() {
    QFETCH(QString, page);
    QFETCH(QString, section);
    TfrmMain form;
    const QStringList answered = WindowKeys(form);
    QVERIFY2(answered.contains(QStringLiteral("F5")) && answered.contains(QStringLiteral("Alt+P")),
             qPrintable(answered.join(QLatin1Char(' '))));
    const QStringList described = KeysIn(TagsBySection(page).value(section));
    QVERIFY2(Missing(answered, described).isEmpty(),
             qPrintable(QStringLiteral("answered by the window, no entry in ") + page + QStringLiteral(": ") +
                        Missing(answered, described)));
    QVERIFY2(Missing(described, answered).isEmpty(),
             qPrintable(QStringLiteral("described in ") + page + QStringLiteral(", not answered by the window: ") +
                        Missing(described, answered)));
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  ProgramDocsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ProgramDocsTest.moc"
