// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's list files, context menu, file arguments and file dialogs,
// real widgets offscreen: save, new and open give the same rows and the same saved
// picture; a bad list changes nothing; the dialogs are made when first used, speak
// Japanese and select the last name.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "items/uItms.h"
#include "tests/common/UiDriver.h"
#include "ui/uMain.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::vector<uint8_t> Bytes(const QString& Path) { return testbmp::ReadFile(Path.toStdString()); }

}  // namespace

class WindowListTest : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  TfrmMain* Form = nullptr;
  QString PictureA, PictureB, NoMagicFile;

  QString InDir(const QString& Name) const { return QDir(Dir.path()).filePath(Name); }

  // The row texts from the top, as shown.
  QStringList RowTexts() const {
    QStringList rows;
    for (int i = 0; i < Form->ListBox->count(); ++i) rows << Form->ListBox->item(i)->text();
    return rows;
  }

  QString Status() const { return Form->StatusBar->currentMessage(); }

  // Answers the next file dialog with Path (empty: cancel) and presses Key on the window.
  void ThroughDialog(const QKeySequence& Key, const QString& Path) {
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, Path); });
    // Offscreen, a closed dialog may stay the active window; the platform gives
    // the activation back to the window.
    QApplication::setActiveWindow(Form);
    QTRY_COMPARE(QApplication::activeWindow(), Form);
    QTest::keySequence(Form, Key);
    QTRY_VERIFY(answered);
  }

  // Saves the composite through the save button to Path.
  void SavePicture(const QString& Path) {
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, Path); });
    QTest::mouseClick(Form->btnSaveAs, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(Status(), Path + U("に保存しました。"));
  }

  // Rows from the top: b (transparent 1, animated), a gap of 3, the free row, a;
  // the typed count 5.
  void BuildList() {
    ItemList->AddBmp(PictureA.toStdString());
    QTest::mouseClick(Form->btnInsert, Qt::LeftButton);
    auto* gap = dynamic_cast<TOfsItemObject*>(Form->ListBox->Object(0));
    gap->NumColors = 3;
    ItemList->Refresh(gap);
    Form->ListBox->SetItemIndex(1);
    QTest::mouseClick(Form->btnDown, Qt::LeftButton);  // a below the free row
    ItemList->AddBmp(PictureB.toStdString());
    auto* b = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0));
    b->Bmp->Transparent = 1;
    b->Bmp->Anim = true;
    ItemList->Refresh(b);
    Form->edNumAnimColors->setText(QStringLiteral("5"));
  }

 private slots:
  void initTestCase() {
    QVERIFY(Dir.isValid());
    PictureA = uidriver::WritePicture(Dir.path(), "a.bmp", {1, 2, 3});
    PictureB = uidriver::WritePicture(Dir.path(), "b.bmp", {4, 5, 6, 7});
    NoMagicFile = uidriver::WritePicture(Dir.path(), "nomagic.bmp", {7}, [](testbmp::Fields& s) { s.bfType = 0x5858; });
  }

  void init() {
    Form = new TfrmMain;
    frmMain = Form;
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form));
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
  }

  void cleanup() {
    delete Form;
    frmMain = nullptr;
  }

  void saveNewOpenGivesTheSameRowsAndPicture() {
    BuildList();
    const QStringList rows = RowTexts();
    SavePicture(InDir("before.bmp"));

    ThroughDialog(QKeySequence(Qt::CTRL | Qt::Key_S), InDir("work"));  // ".txt" is added
    QCOMPARE(Status(), InDir("work.txt") + U("に保存しました。"));
    QTest::mouseClick(Form->btnNew, Qt::LeftButton);
    Form->edNumAnimColors->setText(QStringLiteral("0"));
    QCOMPARE(Form->ListBox->count(), 1);

    ThroughDialog(QKeySequence(Qt::CTRL | Qt::Key_O), InDir("work.txt"));
    QCOMPARE(Status(), InDir("work.txt") + U("を開きました。"));
    QCOMPARE(RowTexts(), rows);
    QCOMPARE(Form->edNumAnimColors->text(), QStringLiteral("5"));
    QCOMPARE(Form->edNumColors->text(), QStringLiteral("9"));
    QCOMPARE(Form->ListBox->ItemIndex(), 0);
    QCOMPARE(Form->Image->Picture().pixelColor(0, 0), uidriver::CyclingColor(4));
    SavePicture(InDir("after.bmp"));
    QCOMPARE(Bytes(InDir("after.bmp")).size(), size_t(129078));
    QCOMPARE(Bytes(InDir("after.bmp")), Bytes(InDir("before.bmp")));
  }

  void aBadListChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::newRow("unknown row") << "gap 2\nfree\ncircle 3\n" << ":3: 行の種類が分かりません (picture, gap, free のどれか): circle";
    QTest::newRow("missing picture") << "picture a.bmp\npicture gone.bmp\n"
                                     << ":2: %1/gone.bmp: Error!!ファイルを読み込む事ができませんでした";
  }
  void aBadListChangesNothing() {
    QFETCH(QString, text);
    QFETCH(QString, status);
    BuildList();
    const QStringList rows = RowTexts();
    QFile bad(InDir("bad.txt"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(text.toUtf8());
    bad.close();
    ThroughDialog(QKeySequence(Qt::CTRL | Qt::Key_O), InDir("bad.txt"));
    QCOMPARE(Status(), InDir("bad.txt") + (status.contains("%1") ? status.arg(Dir.path()) : status));
    QCOMPARE(RowTexts(), rows);
    QCOMPARE(Form->edNumAnimColors->text(), QStringLiteral("5"));
    QCOMPARE(Form->edNumColors->text(), QStringLiteral("9"));
  }

  void saveListWithACountThatIsNoNumber() {
    BuildList();
    Form->edNumAnimColors->setText(QStringLiteral("x"));
    uidriver::TBoxSeen seen;
    uidriver::WhenModal([&](QWidget* modal) {
      uidriver::AnswerFileDialog(modal, InDir("never.txt"));
      uidriver::WhenModal([&seen](QWidget* box) { uidriver::ReadAndCloseBox(box, seen); }, modal);
    });
    QTest::keySequence(Form, QKeySequence(Qt::CTRL | Qt::Key_S));
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Text, U("'x' は整数ではありません"));
    QVERIFY(!QFileInfo::exists(InDir("never.txt")));
  }

  // The menu offers the list commands and the list files; a right click on a row
  // selects it first, and the entries act on it.
  void contextMenu() {
    BuildList();
    QStringList entries;
    uidriver::WhenPopup([&](QMenu* menu) {
      for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
      QAction* remove = uidriver::MenuEntry(menu, U("アイテム削除(&R)"));
      QVERIFY(remove);
      QTest::keyClick(menu, Qt::Key_R);  // the entry's accelerator
    });
    const QRect row = Form->ListBox->visualItemRect(Form->ListBox->item(3));
    uidriver::ClickAt(Form->ListBox->viewport(), Qt::RightButton, row.center());
    QTRY_COMPARE(entries.size(), 20);
    QTRY_COMPARE(Form->ListBox->count(), 3);
    QCOMPARE(entries, (QStringList{U("新規(&N)"), U("画像を開く(&O)..."), U("BMPに保存(&A)..."), "-",
                                   U("アイテム上へ(&U)"), U("アイテム下へ(&D)"), U("区切り挿入(&I)"),
                                   U("アイテム削除(&R)"), U("アイテム設定(&P)"), U("色数を減らす(&C)..."),
                                   U("色数を合わせる(&F)..."),
                                   U("画像を読み直す(&E)"), "-",
                                   U("リストを開く(&L)..."), U("リストを保存(&S)..."), "-",
                                   U("元に戻す: アニメーション色数"), U("やり直し"), "-", U("パレットとアニメーション")}));
    QVERIFY(!RowTexts().join("|").contains(QStringLiteral("a.bmp")));  // row 3 was a
    QCOMPARE(Form->actOpenList->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(Form->actSaveList->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  }

  // Pictures are added as dropped, in order; a list file replaces the list; the
  // preview's error comes once, after the last file.
  void filesOfTheCommandLine() {
    BuildList();
    ThroughDialog(QKeySequence(Qt::CTRL | Qt::Key_S), InDir("args.txt"));
    QTest::mouseClick(Form->btnNew, Qt::LeftButton);
    uidriver::TBoxSeen seen;
    int rowsWhenShown = 0;
    uidriver::WhenModal([&](QWidget* box) {
      rowsWhenShown = Form->ListBox->count();
      uidriver::ReadAndCloseBox(box, seen);
    });
    QTimer::singleShot(0, [&] {
      Form->OpenFiles({PictureA.toStdString(), NoMagicFile.toStdString(), InDir("args.txt").toStdString(),
                       PictureB.toStdString()},
                      true);
    });
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Text, U("ビットマップ イメージが有効ではありません"));
    QCOMPARE(rowsWhenShown, 5);  // the list's four rows and b on top
    QCOMPARE(Status(), U("画像を読み込みました。"));
    const auto* top = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0));
    QVERIFY(top);
    QCOMPARE(QString::fromStdString(top->GetFileName()), PictureB);
  }

  // Every file that fails is named with its reason, all in one box after the last
  // file; the good ones are added all the same.
  void failingArgumentsAreReported() {
    const QString missing = InDir("missing.bmp");
    const QString badList = InDir("bad-args.txt");
    QFile list(badList);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("nonsense\n");
    list.close();
    QTest::mouseClick(Form->btnNew, Qt::LeftButton);
    QString title, lines;
    int rowsWhenShown = 0;
    uidriver::WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      rowsWhenShown = Form->ListBox->count();
      title = box->windowTitle();
      lines = box->informativeText();
      box->accept();
    });
    QTimer::singleShot(0, [&] {
      Form->OpenArguments({PictureA.toStdString(), missing.toStdString(), badList.toStdString(),
                           PictureB.toStdString()});
    });
    QTRY_VERIFY(!lines.isEmpty());
    QCOMPARE(title, QStringLiteral("Mirelu"));
    QCOMPARE(lines.split('\n'),
             QStringList({missing + U(": Error!!ファイルを読み込む事ができませんでした"),
                          badList + U(":1: 行の種類が分かりません (picture, gap, free のどれか): nonsense")}));
    QCOMPARE(rowsWhenShown, 3);  // a, b and the free-entry row
  }

  // The same lines on standard error, from the program itself.
  void failingArgumentsOnStandardError() {
    const QString missing = InDir("missing-too.bmp");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(MIRELU_PROGRAM), {PictureA, missing});
    // Qt may say things of its own there; the program's line is one of its own.
    const QString expected = missing + U(": Error!!ファイルを読み込む事ができませんでした");
    QString errors;
    while (!errors.contains(expected + '\n') && program.waitForReadyRead(20000))
      errors += QString::fromUtf8(program.readAllStandardError());
    program.kill();
    program.waitForFinished();
    QVERIFY2(errors.split('\n').contains(expected), qPrintable(errors));
    QVERIFY(!errors.contains(PictureA));
  }

  void theProgramsOwnOptions_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("shown");
    QTest::newRow("--version") << "--version" << "mirelu 1.10";
    QTest::newRow("--help") << "--help" << "[FILE...]";
  }
  void theProgramsOwnOptions() {
    QFETCH(QString, option);
    QFETCH(QString, shown);
    QProcess program;
    program.start(QStringLiteral(MIRELU_PROGRAM), {option});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).contains(shown), qPrintable(option));
  }

  // Nothing is made before it is needed; then one dialog per kind, kept.
  void fileDialogsAreMadeWhenFirstUsed() {
    QCOMPARE(Form->findChildren<QFileDialog*>().size(), 0);
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, QString()); });
    QTest::mouseClick(Form->btnOpen, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(Form->findChildren<QFileDialog*>().size(), 1);
    QCOMPARE(Form->OpenDialog(), Form->OpenDialog());
  }

  // Qt's own texts of the dialogs are Japanese like the window's.
  void fileDialogSpeaksJapanese() {
    QString open, cancel, nameLabel;
    uidriver::WhenModal([&](QWidget* modal) {
      auto* box = modal->findChild<QDialogButtonBox*>();
      if (box) {
        open = box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)->text() : QString();
        cancel = box->button(QDialogButtonBox::Cancel) ? box->button(QDialogButtonBox::Cancel)->text() : QString();
      }
      if (auto* label = modal->findChild<QLabel*>(QStringLiteral("fileNameLabel"))) nameLabel = label->text();
      uidriver::AnswerFileDialog(modal, QString());
    });
    QTest::mouseClick(Form->btnOpen, Qt::LeftButton);
    QCOMPARE(open, U("開く(&O)"));
    QCOMPARE(cancel, U("キャンセル"));
    QVERIFY2(nameLabel.contains(U("ファイル名")), qPrintable(nameLabel));
  }

  // The name box comes back with the last name selected, so that typing replaces
  // it; its completion list goes with the dialog.
  void theLastNameIsSelected() {
    uidriver::WhenModal([&](QWidget* modal) { uidriver::AnswerFileDialog(modal, PictureA); });
    QTest::mouseClick(Form->btnOpen, Qt::LeftButton);
    QCOMPARE(Status(), U("画像を読み込みました。"));

    QString selected, text;
    QPointer<QWidget> popup;
    uidriver::WhenModal([&](QWidget* modal) {
      auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      text = name->text();
      selected = name->selectedText();
      QCOMPARE(QApplication::focusWidget(), name);
      QTest::keyClicks(name, PictureB);
      name->completer()->complete();
      popup = name->completer()->popup();
      QTest::keyClick(modal, Qt::Key_Return);
      if (modal->isVisible()) static_cast<QDialog*>(modal)->accept();
    });
    QTest::mouseClick(Form->btnOpen, Qt::LeftButton);
    QVERIFY(!text.isEmpty());
    QCOMPARE(selected, text);
    QCOMPARE(QString::fromStdString(dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0))->GetFileName()), PictureB);
    QVERIFY(popup);
    QVERIFY(!popup->isVisible());
  }
};

int RunWindowListTest(int argc, char** argv) {
  WindowListTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WindowListTest.moc"
