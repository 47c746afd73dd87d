// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The up-down arrows bound to an edit box, on their own.
#include <QLineEdit>
#include <QTest>

#include "toolkit/UpDown.h"

// Qt Test calls steps() once for each row of steps_data(): new arrows get the row's range and are
// bound to a new edit box, the typed text replaces what they wrote there, and one Step must leave
// the shown text.
class UpDownTest : public QObject {
  Q_OBJECT

 private slots:
  void steps_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("shown");
    QTest::newRow("up") << 0 << 254 << false << "7" << 1 << "8";
    QTest::newRow("stops at max") << 0 << 254 << false << "254" << 1 << "254";
    QTest::newRow("stops at min") << 0 << 254 << false << "0" << -1 << "0";
    // 999 is first held to 254, then stepped down to 253.
    QTest::newRow("typed above max is held") << 0 << 254 << false << "999" << -1 << "253";
    // Relies on the position 10 set in steps(): 10 + 1 = 11.
    QTest::newRow("not a number: from the last position") << 0 << 254 << false << "abc" << 1 << "11";
    QTest::newRow("wraps at max") << 0 << 9 << true << "9" << 1 << "0";
    QTest::newRow("wraps at min") << 0 << 9 << true << "0" << -1 << "9";
  }
  void steps() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, wrap);
    QFETCH(QString, typed);
    QFETCH(int, delta);
    QFETCH(QString, shown);
    QLineEdit edit;
    // Declared after the box, so destroyed before it.
    TUpDown upDown;
    upDown.SetMin(min);
    upDown.SetMax(max);
    upDown.SetWrap(wrap);
    upDown.SetPosition(10);
    upDown.SetAssociate(&edit);
    // The wrap rows have max 9, so position 10 is held to 9, not wrapped to 0.
    QCOMPARE(edit.text(), wrap ? QStringLiteral("9") : QStringLiteral("10"));
    edit.setText(typed);
    upDown.Step(delta);
    QCOMPARE(edit.text(), shown);
  }
};

// The caller must already have a QApplication, as steps() makes a widget.
int RunUpDownTest(int argc, char** argv) {
  UpDownTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "UpDownTest.moc"
