// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo in the main window, real widgets offscreen and real keys: every
// command undone and redone gives back the rows, their settings, the selection, the
// animation count and the composed bytes; the table of list commands makes the
// context menu and the shortcuts; picture files are read again by Ctrl+R and when
// they change on disk.
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "items/uItms.h"
#include "tests/common/UiDriver.h"
#include "ui/ListCommands.h"
#include "ui/uMain.h"
#include "ui/uPalette.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Stores fixed new settings instead of showing the dialogs.
class TSettingEditor : public TItemEditor {
 public:
  void EditPicture(T256BmpObject& Bmp) override {
    Bmp.Transparent = 0;
    Bmp.ShowMask = kMaskLeftUpper | kMaskRightLower;
    Bmp.Anim = !Bmp.Anim;
    Bmp.NumColors += 1;
  }
  void EditGap(TOfsItemObject& Gap) override {
    Gap.NumColors = 4;
    Gap.Anim = true;
  }
};

// What undo must give back.
struct TState {
  QStringList Rows;  // the row texts: every setting shows in them
  QString AnimCount;
  int Selected = -1;
  QByteArray Composed;  // the file a save would write
};

TState StateOf(const TfrmMain& Form) {
  TState state;
  for (int i = 0; i < Form.ListBox->count(); ++i) state.Rows << Form.ListBox->item(i)->text();
  state.AnimCount = Form.edNumAnimColors->text();
  state.Selected = Form.ListBox->ItemIndex();
  std::unique_ptr<T256BmpObject> composite = ItemList->ComposeForSave();
  const auto head = composite->PrepareFileHead();
  state.Composed = QByteArray(reinterpret_cast<const char*>(head.data()), head.size()) +
                   QByteArray(reinterpret_cast<const char*>(composite->Pixels.data()), composite->Pixels.size());
  return state;
}

void CompareStates(const TState& Actual, const TState& Expected) {
  QCOMPARE(Actual.Rows, Expected.Rows);
  QCOMPARE(Actual.AnimCount, Expected.AnimCount);
  QCOMPARE(Actual.Selected, Expected.Selected);
  QVERIFY(Actual.Composed == Expected.Composed);
}

// Rewrites a picture file in place with other pixels.
void Rewrite(const QString& Path, const std::vector<uint8_t>& Indices) {
  testbmp::WriteFile(Path.toStdString(), testbmp::Build(testbmp::Cycling(Indices)));
}

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  TSettingEditor Editor;
  TfrmMain* Form = nullptr;
  QString PictureA, PictureB, PictureC, PictureD, ListFile, WideFile;

  QString InDir(const QString& Name) const { return QDir(Dir.path()).filePath(Name); }
  QString Status() const { return Form->StatusBar->currentMessage(); }

  void Key(const QKeySequence& Keys) {
    QApplication::setActiveWindow(Form);
    QTRY_COMPARE(QApplication::activeWindow(), Form);
    QTest::keySequence(Form, Keys);
  }

  // Answers the next file dialog with Path, then runs Open.
  void ThroughDialog(const QString& Path, const std::function<void()>& Open) {
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, Path); });
    Open();
    QTRY_VERIFY(answered);
  }

  void SelectRow(int Row) {
    uidriver::ClickAt(Form->ListBox->viewport(), Qt::LeftButton,
                      Form->ListBox->visualItemRect(Form->ListBox->item(Row)).center());
    QCOMPARE(Form->ListBox->ItemIndex(), Row);
  }

  // Rows from the top: b (transparent 1, animated), a gap of 3, the free row, a;
  // the typed count 5. Made without the history, which then starts empty.
  void BuildList() {
    ItemList->AddBmp(PictureA.toStdString());
    ItemList->InsertGap();
    auto* gap = dynamic_cast<TOfsItemObject*>(Form->ListBox->Object(0));
    gap->NumColors = 3;
    ItemList->Refresh(gap);
    Form->ListBox->SetItemIndex(1);
    ItemList->MoveDown();
    ItemList->AddBmp(PictureB.toStdString());
    auto* b = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0));
    b->Bmp->Transparent = 1;
    b->Bmp->Anim = true;
    ItemList->Refresh(b);
    Form->edNumAnimColors->setText(QStringLiteral("5"));
    Form->History->Clear();
  }

  // Carries out one command as the user does.
  void Perform(const QString& Command) {
    if (Command == "open picture") {
      ThroughDialog(PictureC, [&] { QTest::mouseClick(Form->btnOpen, Qt::LeftButton); });
    } else if (Command == "drop two pictures") {
      const int rows = Form->ListBox->count();
      QVERIFY(uidriver::DropFiles(Form->ListBox->viewport(), {PictureC, PictureD}));
      QTRY_COMPARE(Form->ListBox->count(), rows + 2);
    } else if (Command == "insert gap") {
      QTest::mouseClick(Form->btnInsert, Qt::LeftButton);
    } else if (Command == "remove") {
      QTest::mouseClick(Form->btnRemove, Qt::LeftButton);
    } else if (Command == "remove by Alt+R") {
      QSignalSpy clicked(Form->btnRemove, &QAbstractButton::clicked);
      Key(QKeySequence(Qt::ALT | Qt::Key_R));
      QTRY_COMPARE(clicked.count(), 1);  // a mnemonic clicks a moment later
    } else if (Command == "move up") {
      QTest::mouseClick(Form->btnUp, Qt::LeftButton);
    } else if (Command == "move down") {
      QTest::mouseClick(Form->btnDown, Qt::LeftButton);
    } else if (Command == "settings") {
      QTest::mouseClick(Form->btnProperty, Qt::LeftButton);
    } else if (Command == "gap settings by double click") {
      uidriver::DoubleClickAt(Form->ListBox->viewport(), Form->ListBox->visualItemRect(Form->ListBox->item(1)).center());
    } else if (Command == "type animation count") {
      uidriver::Type(Form->edNumAnimColors, QStringLiteral("12"));
    } else if (Command == "animation count arrow") {
      Form->edNumAnimColors->setFocus();
      QTest::keyClick(Form->edNumAnimColors, Qt::Key_Up);
      QTest::keyClick(Form->edNumAnimColors, Qt::Key_Up);
    } else if (Command == "open list") {
      ThroughDialog(ListFile, [&] { Key(QKeySequence(Qt::CTRL | Qt::Key_O)); });
    } else if (Command == "reload") {
      Form->Watcher->blockSignals(true);  // only the key reloads here
      Rewrite(PictureA, {3, 9});
      Rewrite(PictureB, {5, 4, 8});
      Key(QKeySequence(Qt::CTRL | Qt::Key_R));
    } else {
      QFAIL(qPrintable("no such command: " + Command));
    }
  }

 private slots:
  void initTestCase() { QVERIFY(Dir.isValid()); }

  void init() {
    PictureA = uidriver::WritePicture(Dir.path(), "a.bmp", {1, 2, 3});
    PictureB = uidriver::WritePicture(Dir.path(), "b.bmp", {4, 5, 6, 7});
    PictureC = uidriver::WritePicture(Dir.path(), "c.bmp", {8, 9});
    PictureD = uidriver::WritePicture(Dir.path(), "d.bmp", {10});
    WideFile = uidriver::WritePicture(Dir.path(), "wide.bmp", {1}, [](testbmp::Fields& s) { s.biWidth = 321; });
    ListFile = InDir("list.txt");
    QFile list(ListFile);
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("anim-colors 2\npicture c.bmp transparent=1 mask=3\ngap 6 anim\nfree\npicture d.bmp anim\n");
    list.close();
    Form = new TfrmMain(&Editor);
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

  // Each command, then undo, redo, undo and redo again by every key that does them.
  void everyCommandUndoesAndRedoes_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("selected");  // the row selected first (rows: b, gap, free, a)
    QTest::addColumn<QString>("step");
    QTest::newRow("open picture") << "open picture" << 1 << U("画像を開く");
    QTest::newRow("drop two pictures") << "drop two pictures" << 3 << U("画像を開く");
    QTest::newRow("insert gap") << "insert gap" << 2 << U("区切り挿入");
    QTest::newRow("remove picture") << "remove" << 0 << U("アイテム削除");
    QTest::newRow("remove bottom picture") << "remove" << 3 << U("アイテム削除");
    QTest::newRow("remove gap by Alt+R") << "remove by Alt+R" << 1 << U("アイテム削除");
    QTest::newRow("move up") << "move up" << 3 << U("アイテム上へ");
    QTest::newRow("move down") << "move down" << 0 << U("アイテム下へ");
    QTest::newRow("move the free row") << "move up" << 2 << U("アイテム上へ");
    QTest::newRow("picture settings") << "settings" << 0 << U("アイテム設定");
    QTest::newRow("gap settings by double click") << "gap settings by double click" << 1 << U("アイテム設定");
    QTest::newRow("type animation count") << "type animation count" << 0 << U("アニメーション色数");
    QTest::newRow("animation count arrow") << "animation count arrow" << 0 << U("アニメーション色数");
    QTest::newRow("open list") << "open list" << 3 << U("リストを開く");
    QTest::newRow("reload") << "reload" << 3 << U("画像を読み直す");
  }
  void everyCommandUndoesAndRedoes() {
    QFETCH(QString, command);
    QFETCH(int, selected);
    QFETCH(QString, step);
    BuildList();
    SelectRow(selected);
    QVERIFY(!Form->actUndo->isEnabled());
    const TState before = StateOf(*Form);
    Perform(command);
    if (QTest::currentTestFailed()) return;
    const TState after = StateOf(*Form);
    QVERIFY(after.Rows != before.Rows || after.AnimCount != before.AnimCount || after.Composed != before.Composed);
    QCOMPARE(Form->actUndo->text(), U("元に戻す: ") + step);
    QCOMPARE(Form->History->Stack()->count(), 1);  // the command is one step

    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (int i = 0; i < 4; ++i) {
      Key(keys[i]);
      const bool undone = i % 2 == 0;
      CompareStates(StateOf(*Form), undone ? before : after);
      if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("after key %1").arg(i)));
      QCOMPARE(Form->actUndo->isEnabled(), !undone);
      QCOMPARE(Form->actRedo->text(), undone ? U("やり直し: ") + step : U("やり直し"));
    }
  }

  // Steps undo in the order they were made, back to the start, and redo forwards;
  // each gives back the selection the user had made when the step was taken.
  void severalStepsBackAndForth() {
    BuildList();
    std::vector<std::pair<TState, TState>> steps;  // before and after each
    const std::pair<const char*, int> commands[] = {{"insert gap", 3}, {"settings", 1}, {"move down", 0}, {"remove", 1}};
    for (const auto& [command, row] : commands) {
      SelectRow(row);
      const TState before = StateOf(*Form);
      Perform(QString::fromLatin1(command));
      steps.emplace_back(before, StateOf(*Form));
    }
    QCOMPARE(Form->History->Stack()->count(), 4);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
      Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
      CompareStates(StateOf(*Form), step->first);
    }
    QVERIFY(!Form->actUndo->isEnabled());
    for (const auto& step : steps) {
      Key(QKeySequence(Qt::CTRL | Qt::Key_Y));
      CompareStates(StateOf(*Form), step.second);
    }
  }

  // A new list forgets the history; so the list that was is gone for good.
  void newListClearsTheHistory() {
    BuildList();
    Perform("insert gap");
    QVERIFY(Form->actUndo->isEnabled());
    QTest::mouseClick(Form->btnNew, Qt::LeftButton);
    QVERIFY(!Form->actUndo->isEnabled());
    QVERIFY(!Form->actRedo->isEnabled());
    const TState empty = StateOf(*Form);
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    CompareStates(StateOf(*Form), empty);
  }

  // Ctrl+Z in the animation count's box is the window's undo, not the box's own.
  void undoKeyInTheCountBox() {
    BuildList();
    Perform("insert gap");
    uidriver::Type(Form->edNumAnimColors, QStringLiteral("9"));
    QTest::keyClick(Form->edNumAnimColors, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Form->edNumAnimColors->text(), QStringLiteral("5"));
    QTest::keyClick(Form->edNumAnimColors, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Form->ListBox->count(), 4);  // the gap went too
  }

  // The palette window follows undo and redo.
  void paletteWindowFollows() {
    BuildList();
    Key(QKeySequence(Qt::Key_F5));
    QTRY_VERIFY(frmPalette && frmPalette->isVisible());
    QCOMPARE(frmPalette->View().Rows.size(), size_t{4});
    SelectRow(0);
    Perform("remove");
    QCOMPARE(frmPalette->View().Rows.size(), size_t{3});
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(frmPalette->View().Rows.size(), size_t{4});
    Key(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(frmPalette->View().Rows.size(), size_t{3});
    uidriver::Type(Form->edNumAnimColors, QStringLiteral("7"));
    QCOMPARE(frmPalette->AnimCount().Value, 7);
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(frmPalette->AnimCount().Value, 5);
  }

  // The menu is the table: its entries in order, each accelerator once, each
  // shortcut of the table answered by the window, the undo entries naming the step.
  void menuIsTheTable() {
    BuildList();
    Perform("insert gap");
    QStringList entries;
    QStringList letters;
    uidriver::WhenPopup([&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (!mnemonic.isEmpty()) letters << mnemonic.toString(QKeySequence::PortableText);
      }
      menu->close();
    });
    SelectRow(0);
    Key(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    QTRY_VERIFY(!entries.isEmpty());
    QCOMPARE(entries, (QStringList{U("新規(&N)"), U("画像を開く(&O)..."), U("BMPに保存(&A)..."), "-",
                                   U("アイテム上へ(&U)"), U("アイテム下へ(&D)"), U("区切り挿入(&I)"),
                                   U("アイテム削除(&R)"), U("アイテム設定(&P)"), U("色数を減らす(&C)..."),
                                   U("色数を合わせる(&F)..."),
                                   U("画像を読み直す(&E)"), "-", U("リストを開く(&L)..."), U("リストを保存(&S)..."), "-",
                                   U("元に戻す: 区切り挿入"), U("やり直し"), "-", U("パレットとアニメーション")}));
    QStringList unique = letters;
    unique.removeDuplicates();
    QCOMPARE(unique, letters);
    for (const TListCommand& command : ListCommands()) {
      QAction* action = Form->ListAction(command.Name);
      QVERIFY2(action, command.Name);
      QCOMPARE(action->shortcuts(), CommandShortcuts(command));
      QVERIFY(Form->actions().contains(action));
      if (command.Accelerator)
        QCOMPARE(QKeySequence::mnemonic(action->text()), QKeySequence(Qt::ALT | Qt::Key(command.Accelerator)));
    }
  }

  // The Menu key opens the list's menu too, and an entry chosen by its letter acts
  // on the selected row.
  void menuKeyOpensTheMenu() {
    BuildList();
    bool shown = false;
    uidriver::WhenPopup([&](QMenu* menu) {
      shown = true;
      QTest::keyClick(menu, Qt::Key_R);
    });
    SelectRow(0);
    Key(QKeySequence(Qt::Key_Menu));
    QTRY_VERIFY(shown);
    QTRY_COMPARE(Form->ListBox->count(), 3);
    QCOMPARE(Form->actUndo->text(), U("元に戻す: アイテム削除"));
  }

  // Ctrl+R: the transparent setting follows its colour, or goes with it and the
  // status says so; a file that fails keeps the row's picture and is named.
  void reloadFollowsTheTransparentColour_data() {
    QTest::addColumn<std::vector<uint8_t>>("indices");
    QTest::addColumn<int>("transparent");  // b's after the reload; b had 1, file index 5
    QTest::addColumn<QString>("status");
    QTest::newRow("colour moved") << std::vector<uint8_t>{5, 6} << 0 << QString();
    QTest::newRow("colour kept in place") << std::vector<uint8_t>{4, 5, 9} << 1 << QString();
    QTest::newRow("colour gone") << std::vector<uint8_t>{4, 6} << 256 << U("透明色の色がなくなった");
  }
  void reloadFollowsTheTransparentColour() {
    QFETCH(std::vector<uint8_t>, indices);
    QFETCH(int, transparent);
    QFETCH(QString, status);
    BuildList();
    Form->Watcher->blockSignals(true);
    Rewrite(PictureB, indices);
    Key(QKeySequence(Qt::CTRL | Qt::Key_R));
    auto* b = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0));
    QCOMPARE(b->Bmp->Transparent, transparent);
    QCOMPARE(b->Bmp->ShowMask, kMaskAll);
    QVERIFY(b->Bmp->Anim);
    QCOMPARE(b->Bmp->NumColors, static_cast<int>(indices.size()));
    QVERIFY2(Status().contains(status), qPrintable(Status()));
    QVERIFY2(Status().contains(U("2 枚の画像を読み直しました。")), qPrintable(Status()));
  }

  void reloadKeepsAFailingFile() {
    BuildList();
    Form->Watcher->blockSignals(true);
    const TState before = StateOf(*Form);
    QVERIFY(QFile::remove(PictureA));
    QVERIFY(QFile::copy(WideFile, PictureA));
    Key(QKeySequence(Qt::CTRL | Qt::Key_R));
    CompareStates(StateOf(*Form), before);
    QVERIFY2(Status().startsWith(PictureA + U(": Error!!")), qPrintable(Status()));
    QVERIFY2(Status().endsWith(PictureB + U(" を読み直しました。")), qPrintable(Status()));
  }

  // A picture rewritten on disk is read again by itself, once for a burst of writes,
  // also when an editor renames a new file over it, and again after that.
  void followsTheFilesOnDisk() {
    BuildList();
    QCOMPARE(Form->Watcher->Watched().size(), 2);
    Key(QKeySequence(Qt::Key_F5));
    QTRY_VERIFY(frmPalette && frmPalette->isVisible());
    const QImage shown = frmPalette->ImageView->grab().toImage();
    const QByteArray composed = StateOf(*Form).Composed;
    for (int i = 0; i < 5; ++i) Rewrite(PictureA, {1, 2, 3, 9});
    QTRY_VERIFY(Status().contains(PictureA));
    QCOMPARE(Form->History->Stack()->count(), 1);
    QCOMPARE(Form->actUndo->text(), U("元に戻す: 画像を読み直す"));
    QVERIFY(StateOf(*Form).Composed != composed);
    QVERIFY(frmPalette->ImageView->grab().toImage() != shown);

    // Saved by rename: a new file put in place of the old one.
    const QString saved = InDir("a.bmp.new");
    testbmp::WriteFile(saved.toStdString(), testbmp::Build(testbmp::Cycling({1, 2})));
    QVERIFY(std::rename(saved.toLocal8Bit().constData(), PictureA.toLocal8Bit().constData()) == 0);
    QTRY_COMPARE(Form->History->Stack()->count(), 2);
    auto* a = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(3));
    QCOMPARE(a->Bmp->NumColors, 2);

    Rewrite(PictureA, {7});  // still followed after the rename
    QTRY_COMPARE(Form->History->Stack()->count(), 3);
    a = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(3));
    QCOMPARE(a->Bmp->NumColors, 1);

    // Deleted, then written again a while later.
    QVERIFY(QFile::remove(PictureA));
    QTRY_VERIFY(Status().startsWith(PictureA + U(": Error!!")));  // the row keeps its picture
    QCOMPARE(dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(3))->Bmp->NumColors, 1);
    QTest::qWait(TPictureWatcher::kSettleMs * 2);
    Rewrite(PictureA, {4, 5, 6});
    QTRY_COMPARE_WITH_TIMEOUT(dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(3))->Bmp->NumColors, 3,
                              TPictureWatcher::kMissingMs * 5);

    // A file no longer in the list is not followed.
    SelectRow(3);
    QTest::mouseClick(Form->btnRemove, Qt::LeftButton);
    QCOMPARE(Form->Watcher->Watched(), QStringList{PictureB});
  }
};

int RunUndoTest(int argc, char** argv) {
  UndoTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "UndoTest.moc"
