// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: its title and the error box for an escaping exception.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "toolkit/Application.h"
#include "tests/common/UiDriver.h"

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void titleFromExecutable_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("installed") << "/usr/bin/mirelu" << "Mirelu";
    QTest::newRow("upper case with extension") << "/opt/MIRELU.EXE" << "Mirelu";
    QTest::newRow("cut at the first dot") << "/tmp/mirelu.ui_main.bin" << "Mirelu";
    QTest::newRow("dot in the folder only") << "/opt/a.b/tool" << "Tool";
    QTest::newRow("mixed case") << "mIxEd" << "Mixed";
    QTest::newRow("one letter") << "/x/q" << "Q";
  }
  void titleFromExecutable() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleFor(path), title);
  }

  void runningTitleIsMirelu() { QCOMPARE(Application()->Title(), QStringLiteral("Mirelu")); }

  // An exception thrown by a click handler is shown in the box; the next click works.
  void exceptionInHandlerShowsBoxAndGoesOn() {
    QPushButton button(QStringLiteral("x"));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&clicks] {
      if (++clicks == 1) throw std::runtime_error("ﾌｧｲﾙ x は開けません");
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    uidriver::TBoxSeen seen;
    uidriver::WhenModal([&seen](QWidget* modal) { uidriver::ReadAndCloseBox(modal, seen); });
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(seen.Shown);
    QCOMPARE(seen.Title, QStringLiteral("Mirelu"));
    QCOMPARE(seen.Text, QString::fromUtf8("ﾌｧｲﾙ x は開けません"));
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Buttons, 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  // A slot that the event loop calls, as start-up offers the command line's files
  // from a timer: its exception leaves through Qt's event dispatch alone (on Windows
  // through Qt6Core.dll, where the click's leaves through Qt6Widgets.dll too).
  void exceptionInTimerSlotShowsBox() {
    QObject context;
    uidriver::TBoxSeen seen;
    uidriver::WhenModal([&seen](QWidget* modal) { uidriver::ReadAndCloseBox(modal, seen); });
    bool after = false;
    QTimer::singleShot(0, &context, [] { throw std::runtime_error("リストファイルを開けませんでした"); });
    QTimer::singleShot(0, &context, [&after] { after = true; });
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Text, QString::fromUtf8("リストファイルを開けませんでした"));
    QTRY_VERIFY(after);
  }
};

int RunApplicationTest(int argc, char** argv) {
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
