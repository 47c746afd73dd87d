// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar: a message too long for it keeps its reason and loses the middle
// of its file names; the whole message is the tooltip and, after a click, in a box.
#include <QLabel>
#include <QTest>

#include "tests/common/UiDriver.h"
#include "toolkit/Fonts.h"
#include "toolkit/StatusBar.h"

namespace {

// The Japanese literals are UTF-8 bytes; as a QString, lengths and cuts count UTF-16 units, so a
// kana is one unit and not three bytes.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kLongPath = "/tmp/a-rather-long-folder-name/with/several/levels/of/folders/below/it/missing-picture.bmp";

}  // namespace

// Qt Test runs the private slots as test functions; one ending in _data fills the table that its
// namesake reads row by row through QFETCH.
class StatusBarTest : public QObject {
  Q_OBJECT

 private slots:
  void places_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("places");
    QTest::newRow("picture") << U("/a/b.bmp: Error!!画像が256色ではありません") << U("/a/b.bmp: ");
    QTest::newRow("list line and picture")
        << U("/a/l.txt:3: /a/b.bmp: Error!!ファイルを読み込む事ができませんでした (ほかに2件)")
        << U("/a/l.txt:3: /a/b.bmp: ");
    QTest::newRow("a reason with a colon of its own")
        << U("/a/l.txt:2: picture の指定が分かりません: x/y") << U("/a/l.txt:2: ");
    // Without places the length must be 0: left(0) is empty and equals QString(), whereas a
    // negative length would give back the whole text.
    QTest::newRow("no places") << U("隙間を挿入しました。") << QString();
    QTest::newRow("a path without a colon") << U("/a/l.txtに保存しました。") << QString();
  }
  // MessagePlacesLength gives the length of the leading part that names files, including the last
  // colon and space: 10 for "/a/b.bmp: ".
  void places() {
    QFETCH(QString, text);
    QFETCH(QString, places);
    QCOMPARE(text.left(MessagePlacesLength(text)), places);
  }

  void shortened_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");  // must be shown whole
    QTest::addColumn<QString>("start");   // the shown text starts so
    QTest::newRow("picture") << U(kLongPath) + U(": Error!!ファイルを読み込む事ができませんでした")
                             << U(": Error!!ファイルを読み込む事ができませんでした") << U("/tmp/");
    QTest::newRow("list line")
        << U("/tmp/list.txt:3: ") + U(kLongPath) + U(": Error!!ファイルを読み込む事ができませんでした (ほかに2件)")
        << U(": Error!!ファイルを読み込む事ができませんでした (ほかに2件)") << U("/tmp/list");
    QTest::newRow("saved") << U(kLongPath) + U("に保存しました。") << U("に保存しました。") << U("/tmp/");
  }
  void shortened() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QFETCH(QString, start);
    const QFontMetrics metrics(ProportionalGothic12WithFallback());
    // Half the full width forces a cut in each row, yet must leave room for the whole reason and
    // the first letters of the path.
    const int width = metrics.horizontalAdvance(text) / 2;
    const QString shown = ElidedMessage(text, metrics, width);
    QVERIFY2(shown.endsWith(reason), qPrintable(shown));
    QVERIFY2(shown.startsWith(start), qPrintable(shown));
    QVERIFY(shown.contains(U("…")));
    QVERIFY(metrics.horizontalAdvance(shown) <= width);
    // The boundary case: a width that exactly fits the text must leave it unchanged.
    QCOMPARE(ElidedMessage(text, metrics, metrics.horizontalAdvance(text)), text);
  }

  // Narrower than the reason itself: its start stays, after the ellipsis.
  void reasonWiderThanTheBar() {
    const QFontMetrics metrics(ProportionalGothic12WithFallback());
    const QString text = U(kLongPath) + U(": Error!!ファイルを読み込む事ができませんでした");
    // The width covers only a piece of the reason, so the path, the colon and the space after it
    // all have to go.
    const QString shown = ElidedMessage(text, metrics, metrics.horizontalAdvance(U("Error!!ファイル")));
    QVERIFY2(shown.startsWith(U("…Error!!")), qPrintable(shown));
  }

  void tooltipAndBox() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mirelu"));
    window.resize(300, 40);
    auto* bar = new TStatusBar(&window);
    bar->setGeometry(0, 20, 300, 19);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString text = U(kLongPath) + U(": Error!!画像の幅が320ドットではありません");
    bar->showMessage(text);
    QCOMPARE(bar->toolTip(), text);
    QVERIFY(bar->ShownMessage().endsWith(U(": Error!!画像の幅が320ドットではありません")));
    QVERIFY(bar->ShownMessage() != text);

    QString boxText;
    Qt::TextInteractionFlags flags;
    // Set up before the click, because the box is answered from a timer while it is open; the
    // texts are copied out before accept() closes it.
    uidriver::WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      boxText = box->text();
      flags = box->textInteractionFlags();
      box->accept();
    });
    QTest::mouseClick(bar, Qt::LeftButton);
    QCOMPARE(boxText, text);
    QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
    QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
    // Once the box is closed, the bar must no longer report one.
    QVERIFY(!bar->MessageBox());

    bar->clearMessage();
    QCOMPARE(bar->toolTip(), QString());
  }
};

// Needs an existing QApplication, since the tests create widgets and measure fonts. The result is
// 0 when all tests pass.
int RunStatusBarTest(int argc, char** argv) {
  StatusBarTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "StatusBarTest.moc"
