// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The file drop acceptor on a plain form: the posted drop, the names, Enabled,
// the previous window procedure, the design state and the exception guard.
#include <QTest>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "dropacc/DropAcc.h"
#include "tests/common/UiDriver.h"

namespace {
// Drives a TDropAccept on a bare QWidget with simulated drops and checks what it collects, when it
// calls its handler and what it does to the window. Before each test init builds a new form and
// acceptor, with a handler that counts its calls in Events and takes the names into NamesAtEvent;
// cleanup deletes both through the form. A drop is merely posted when DropFiles returns, so a test
// has to let the event loop run, mostly with a QTRY_ macro, before it looks at the results. The
// tests for the previous procedure and the design state make forms of their own, which they
// prepare before the acceptor exists.
int OldProcCalls = 0;
// Answers 4711 to one private message and 0 to the rest, so a sender that gets 4711 back knows
// that the message came through here and that the answer was handed on unchanged.
intptr_t AnsweringProc(TWnd, uint32_t Msg, uintptr_t, intptr_t) {
  ++OldProcCalls;
  return Msg == WM_USER + 5 ? 4711 : 0;
}
}  // namespace

class DropAcceptTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> Form;
  TDropAccept* Accept = nullptr;  // owned by Form
  int Events = 0;
  std::vector<std::string> NamesAtEvent;

  static std::vector<std::string> Names(const QStringList& Paths) {
    std::vector<std::string> names;
    for (const QString& path : Paths) names.push_back(path.toStdString());
    return names;
  }

 private slots:
  void init() {
    Form = std::make_unique<QWidget>();
    Accept = new TDropAccept(Form.get());
    Accept->SetEnabled(true);
    Events = 0;
    NamesAtEvent.clear();
    Accept->SetOnDropped([this](TComponent* Sender) {
      QCOMPARE(Sender, Accept);
      ++Events;
      NamesAtEvent = Accept->Files();
    });
  }
  // The acceptor goes with the form that owns it, so Accept may not be used again until the next
  // init.
  void cleanup() { Form.reset(); }

  void dropIsReadLaterOnceInTheGivenOrder() {
    // The later count is compared with this one and not with zero, so the test judges its own drop
    // alone.
    const size_t openBefore = OpenDropCount();
    const QStringList paths{"/tmp/c.bmp", "/tmp/a.bmp", "/tmp/b.bmp"};
    QVERIFY(uidriver::DropFiles(Form.get(), paths));
    QCOMPARE(Events, 0);  // posted, not read inside the form's procedure
    QTRY_COMPARE(Events, 1);
    QCOMPARE(Accept->Count(), 3);
    QCOMPARE(NamesAtEvent, Names(paths));
    QCOMPARE(OpenDropCount(), openBefore);  // the drop was released
  }

  void secondDropReplacesTheNames() {
    QVERIFY(uidriver::DropFiles(Form.get(), {"/tmp/1.bmp", "/tmp/2.bmp"}));
    QTRY_COMPARE(Events, 1);
    QVERIFY(uidriver::DropFiles(Form.get(), {"/tmp/3.bmp"}));
    QTRY_COMPARE(Events, 2);
    QCOMPARE(Accept->Files(), Names({"/tmp/3.bmp"}));
  }

  void unassignedHandlerStillCollects() {
    Accept->SetOnDropped({});
    QVERIFY(uidriver::DropFiles(Form.get(), {"/tmp/x.bmp"}));
    QTRY_COMPARE(Accept->Count(), 1);
    QCOMPARE(Events, 0);
  }

  void longNameArrivesCut() {
    // The slash and 700 letters make 701 characters, of which the first 511, slash included,
    // arrive.
    const QString longPath = QStringLiteral("/") + QString(700, QLatin1Char('p'));
    QVERIFY(uidriver::DropFiles(Form.get(), {longPath}));
    QTRY_COMPARE(Events, 1);
    QCOMPARE(Accept->Files().front(), longPath.left(511).toStdString());
  }

  void enabledSetTwiceMakesOneCall() {
    const int before = DragAcceptFilesCallCount();
    Accept->SetEnabled(true);
    QCOMPARE(DragAcceptFilesCallCount(), before);
    Accept->SetEnabled(false);
    Accept->SetEnabled(false);
    // Of the two calls with false only the first reaches the window; the true further down is the
    // second change, hence before + 2 there.
    QCOMPARE(DragAcceptFilesCallCount(), before + 1);
    QVERIFY(!Form->acceptDrops());
    QVERIFY(!uidriver::DropFiles(Form.get(), {"/tmp/x.bmp"}));
    QCoreApplication::processEvents();
    QCOMPARE(Events, 0);
    Accept->SetEnabled(true);
    QCOMPARE(DragAcceptFilesCallCount(), before + 2);
    QVERIFY(Form->acceptDrops());
  }

  void otherMessagesReachThePreviousProcedure() {
    QWidget form;
    const TWnd wnd = WindowHandle(&form);
    // Set before the acceptor is made, so that this is the procedure it finds and keeps in
    // OldFormProc when FormSubclassProc takes its place.
    SetWindowProc(wnd, AnsweringProc);
    auto* accept = new TDropAccept(&form);
    accept->SetEnabled(true);
    QVERIFY(GetWindowProc(wnd) == &FormSubclassProc);
    QVERIFY(OldFormProc == &AnsweringProc);
    OldProcCalls = 0;
    QCOMPARE(SendMessage(wnd, WM_USER + 5, 0, 0), intptr_t(4711));
    QCOMPARE(OldProcCalls, 1);
    // A drop goes to the hidden window only, and its procedure answers 0 at once.
    QCOMPARE(SendMessage(wnd, WM_DROPFILES, NewDrop({"/tmp/y.bmp"}), 0), intptr_t(0));
    QCOMPARE(OldProcCalls, 1);
    QTRY_COMPARE(accept->Count(), 1);
  }

  void exceptionInHandlerIsShownAndAcceptorGoesOn() {
    Accept->SetOnDropped([this](TComponent*) {
      // The count rises before the throw, so the first drop fails and the second, with Events at
      // 2, returns normally.
      if (++Events == 1) throw std::runtime_error("boom");
    });
    uidriver::TBoxSeen seen;
    uidriver::WhenModal([&seen](QWidget* modal) { uidriver::ReadAndCloseBox(modal, seen); });
    QVERIFY(uidriver::DropFiles(Form.get(), {"/tmp/1.bmp"}));
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Text, QStringLiteral("boom"));
    QVERIFY(uidriver::DropFiles(Form.get(), {"/tmp/2.bmp"}));
    QTRY_COMPARE(Events, 2);
    QCOMPARE(Accept->Files(), Names({"/tmp/2.bmp"}));
  }

  void designStateTouchesNoWindow() {
    QWidget form;
    form.setProperty("Designing", true);
    const TWnd wnd = WindowHandle(&form);
    const int before = DragAcceptFilesCallCount();
    auto* accept = new TDropAccept(&form);
    QVERIFY(accept->Designing());
    accept->SetEnabled(true);
    QVERIFY(accept->Enabled());
    QVERIFY(GetWindowProc(wnd) == &DefWindowProc);
    delete accept;
    // Read after the delete, so that taking down an enabled acceptor is covered as well as making
    // it.
    QCOMPARE(DragAcceptFilesCallCount(), before);
  }

  void ownerMustBeAForm() {
    QWidget child(Form.get());
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, TDropAccept{&child});
  }
};

int RunDropAcceptTest(int argc, char** argv) {
  DropAcceptTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DropAcceptTest.moc"
