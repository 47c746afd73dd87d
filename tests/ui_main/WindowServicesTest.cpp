// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window services under the drop acceptor: posted messages, window procedures,
// drop handles.
#include <QTest>
#include <QWidget>
#include <vector>

#include "toolkit/WindowServices.h"

namespace {
// Kept outside the test class because RecordingProc is a plain function and cannot capture; a test
// must clear it before installing the procedure.
std::vector<uint32_t> Seen;
intptr_t RecordingProc(TWnd, uint32_t Msg, uintptr_t, intptr_t) {
  Seen.push_back(Msg);
  // A distinctive result, so the SendMessage check proves that this procedure ran and its value
  // got back to the sender.
  return 42;
}
}  // namespace

class WindowServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void postedMessagesArriveLaterInOrder() {
    std::vector<uintptr_t> arrived;
    TWnd wnd = AllocateHWnd([&arrived](TMessage& m) { arrived.push_back(m.WParam); });
    QVERIFY(PostMessage(wnd, WM_USER + 1, 1, 0));
    QVERIFY(PostMessage(wnd, WM_USER + 1, 2, 0));
    // Still empty because nothing has run the event loop yet; QTRY_COMPARE below runs it while
    // waiting.
    QVERIFY(arrived.empty());
    QTRY_COMPARE(arrived.size(), size_t(2));
    QCOMPARE(arrived, (std::vector<uintptr_t>{1, 2}));
    DeallocateHWnd(wnd);
  }

  void destroyedHiddenWindowDropsItsQueueAndGoesStale() {
    int arrived = 0;
    TWnd wnd = AllocateHWnd([&arrived](TMessage&) { ++arrived; });
    QVERIFY(PostMessage(wnd, WM_USER, 0, 0));
    // The message is still queued here, so processEvents would deliver it if destruction left it
    // behind.
    DeallocateHWnd(wnd);
    QCoreApplication::processEvents();
    QCOMPARE(arrived, 0);
    QVERIFY(!PostMessage(wnd, WM_USER, 0, 0));
  }

  void widgetProcedureSeesMessagesAndGoesWithTheWidget() {
    Seen.clear();
    auto* form = new QWidget;
    TWnd wnd = WindowHandle(form);
    QCOMPARE(WindowHandle(form), wnd);
    QVERIFY(GetWindowProc(wnd) == &DefWindowProc);
    QVERIFY(SetWindowProc(wnd, RecordingProc) == &DefWindowProc);
    QCOMPARE(SendMessage(wnd, WM_USER + 7, 0, 0), intptr_t(42));
    QVERIFY(PostMessage(wnd, WM_USER + 8, 0, 0));
    // WM_USER + 7 was recorded during SendMessage; WM_USER + 8 needs the event loop, hence the
    // waiting comparison.
    QTRY_COMPARE(Seen, (std::vector<uint32_t>{WM_USER + 7, WM_USER + 8}));
    delete form;
    QCOMPARE(WindowWidget(wnd), nullptr);
    QVERIFY(!PostMessage(wnd, WM_USER, 0, 0));
  }

  void dragQueryFileCountsCopiesAndCuts() {
    const std::string longName(600, 'n');
    TDropHandle drop = NewDrop({"/a/eins.bmp", longName});
    QCOMPARE(DragQueryFile(drop, kDragQueryCount, nullptr, 0), 2u);
    char buffer[513];
    QCOMPARE(DragQueryFile(drop, 0, buffer, 512), 11u);
    QCOMPARE(std::string(buffer), std::string("/a/eins.bmp"));
    // The size passed includes the terminator: 600 characters into 512 bytes leaves 511 and a
    // null.
    QCOMPARE(DragQueryFile(drop, 1, buffer, 512), 511u);
    QCOMPARE(std::string(buffer), std::string(511, 'n'));
    QCOMPARE(DragQueryFile(drop, 2, buffer, 512), 0u);
    // Compared relatively, so drops left open elsewhere do not matter.
    const size_t open = OpenDropCount();
    DragFinish(drop);
    QCOMPARE(OpenDropCount(), open - 1);
    QCOMPARE(DragQueryFile(drop, kDragQueryCount, nullptr, 0), 0u);
  }
};

// Needs an existing application object, as the tests create widgets and process events; returns
// QTest's failure count, which main adds up.
int RunWindowServicesTest(int argc, char** argv) {
  WindowServicesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WindowServicesTest.moc"
