// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The item settings dialogs driven for real, offscreen: picture and gap edits from
// the item list, the transparent colour picker, keys, the title bar's close box
// and the application's error box.
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "tests/common/Accessibility.h"
#include "tests/common/MemoryList.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "platform/strtoint.h"
#include "tests/common/TestBmp.h"
#include "tests/common/UiDriver.h"
#include "ui/ItemDialogs.h"
#include "toolkit/ModalButton.h"
#include "ui/uBmpDlg.h"
#include "ui/uOfsDlg.h"
#include "ui/uMain.h"
#include "ui/uTrColor.h"

using namespace uidriver;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Pixel offsets of screen points: rows are stored bottom-up.
constexpr int kTopLeft = 0 + 399 * 320;      // (0, 0)
// With 400 rows of 320 pixels, screen row y is stored row 399 - y, so the bottom row comes first
// and this offset is simply 319.
constexpr int kBottomRight = 319 + 0 * 320;  // (319, 399)
// Screen row 50 is stored row 349, which gives 100 + 349 * 320 = 111780.
constexpr int kAt100x50 = 100 + (399 - 50) * 320;

// File indices 3 (everywhere), 7 (bottom-right) and 200 (top-left and (100, 50)):
// compacted they become 0, 1 and 2.
testbmp::Fields PickSpec() {
  // The three distinct values give the counts the tests expect: 3 colours, or 2 once one of them
  // is set as transparent. The single pixels are placed so that a row read from the wrong end
  // gives another index.
  testbmp::Fields s = testbmp::Cycling({3});
  s.pixels[kTopLeft] = 200;
  s.pixels[kAt100x50] = 200;
  s.pixels[kBottomRight] = 7;
  return s;
}

// The main window's list over in-memory controls, with the dialogs as its editor.
struct TList : TMemoryList {
  TItemDialogs dialogs;
  // The base is constructed before dialogs and destroyed after it. It may keep the pointer, but
  // must not call through it in its constructor or destructor.
  TList() : TMemoryList(&dialogs) {}

  TBmpItemObject* AddPicture(const std::string& path) { return List->AddPicture(path).Item; }
  // InsertGap's result is not used here; the new gap is looked up in row 0, where it is expected
  // to land. If row 0 held a picture instead, the cast would give null.
  TOfsItemObject* AddGap() {
    List->InsertGap();
    return dynamic_cast<TOfsItemObject*>(Box.Object(0));
  }
  // The row is found by its object and not by a remembered index, because a gap inserted later
  // moves the rows below it down.
  std::string Row(TItemBaseObject* item) const { return RowTextToUtf8(Box.Text(Box.IndexOfObject(item))); }
  // Selects the item's row and runs the settings command.
  void Edit(TItemBaseObject* item) {
    // EditItem takes no argument and works on the selected row, so the selection has to come
    // first.
    Box.SetItemIndex(Box.IndexOfObject(item));
    // This returns only when the dialog has closed, so a test must schedule its WhenShown step
    // before calling Edit. An exception raised by the edit leaves through here to the caller.
    List->EditItem();
  }
  // Puts marks into the item's row and the total box, to see whether they are rewritten.
  void Mark(TItemBaseObject* item) {
    // The list would never write this text itself, so a mark that has disappeared means the row or
    // the total was written again, even when the new text equals the one before the mark.
    Box.SetText(Box.IndexOfObject(item), "marked");
    Total.SetText("marked");
  }
  // True only while both marks stand. False does not tell which of the two was rewritten, so a
  // test that expects rewriting compares the row and the total themselves.
  bool Marked(TItemBaseObject* item) const {
    return Box.Text(Box.IndexOfObject(item)) == "marked" && Total.GetText() == "marked";
  }
};

// A list with a picture and, above it, a gap; one of the two is the edited item.
struct TPictureAndGap : TList {
  // Members are initialised in the order of their declaration: the picture is added before the
  // gap, which puts the gap above it, and edited can then refer to either. Keep this order when
  // adding members.
  TBmpItemObject* item;
  TOfsItemObject* gap;
  TItemBaseObject* edited;
  QDialog* dialog;  // the edited item's dialog
  // The global dialog pointers are read here, so the dialogs must already exist when the fixture
  // is built.
  TPictureAndGap(const std::string& path, bool picture)
      : item(AddPicture(path)),
        gap(AddGap()),
        edited(picture ? static_cast<TItemBaseObject*>(item) : gap),
        dialog(picture ? static_cast<QDialog*>(frmBMP) : frmOfsDlg) {}
};

// A table of the two kinds of item.
void PictureOrGap_data() {
  // Shared by several tests: Qt Test looks for a slot named after the test with _data appended,
  // and those slots just call this function.
  QTest::addColumn<bool>("picture");
  QTest::newRow("picture") << true;
  QTest::newRow("gap") << false;
}

// What a dialog could change of a picture (its count and its settings), for
// before/after comparisons.
struct TPictureState {
  int32_t NumColors;
  TPictureSettings Settings;
  explicit TPictureState(const T256BmpObject& b) : NumColors(b.NumColors), Settings(b.Settings()) {}
  // The defaulted comparison goes member by member and needs TPictureSettings to have its own ==.
  // A setting left out of that comparison would escape the before/after checks.
  bool operator==(const TPictureState&) const = default;
};

// The names come in the order of the loop, not in the order of clicking, so expected lists must be
// written as LU, LL, RU, RL, Anim.
QStringList Checked() {
  QStringList on;
  for (QCheckBox* box : {frmBMP->chkLU, frmBMP->chkLL, frmBMP->chkRU, frmBMP->chkRL, frmBMP->chkAnim})
    if (box->isChecked()) on << box->objectName();
  return on;
}

}  // namespace

// Each private slot is a test that Qt Test finds by itself, and all of them share the global
// dialogs made in initTestCase. The usual course is to schedule a step with WhenShown, run the
// edit, which blocks until the step has closed the dialog, and compare afterwards. Values are
// copied out of the step because a failing QVERIFY or QCOMPARE inside a lambda returns only from
// the lambda, leaving the test function running.
class TestItemDialogs : public QObject {
  Q_OBJECT

 private:
  // Holds every bitmap the tests write and is deleted with its contents when the test object goes.
  QTemporaryDir dir;
  std::string pickPath;
  QStringList errorBoxes;  // texts of the error boxes shown during the current test

  // Stops the whole run on failure, since QVERIFY returns without a value and cannot be used in a
  // function that returns a string. Writing a name again replaces the file, so data rows that
  // damage their file each start from a good one.
  std::string WriteBmp(const QString& name, const testbmp::Fields& fields) {
    const std::string path = dir.filePath(name).toStdString();
    if (!testbmp::WriteFile(path, testbmp::Build(fields))) qFatal("cannot write %s", path.c_str());
    return path;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    // Many tests load this one file, so none may change it; tests that alter or remove a file
    // write one under another name.
    pickPath = WriteBmp("pick.bmp", PickSpec());
    // The dialogs must exist before the first data function runs, as several of them put the frm
    // pointers into their tables.
    CreateItemDialogs(nullptr);
    // Before any gap was edited the count box already shows the arrows' position.
    QCOMPARE(frmOfsDlg->edOffset->text(), QStringLiteral("1"));
    QVERIFY(Application());
    // Takes the place of the user at the application's error box: notes the text and presses OK.
    // Without it the first box shown would wait for input and stop the run.
    connect(Application(), &TApplication::ExceptionShown, this, [this](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      QVERIFY(message);
      errorBoxes << message->text();
      // The click is put off to the event loop because the signal handler has to return before the
      // box can go on to wait for its answer. With message as the context, the click is dropped if
      // the box is gone by then.
      QTimer::singleShot(0, message, [message] { Click(message->button(QMessageBox::Ok)); });
    });
  }
  void cleanupTestCase() {
    // Widgets have to be destroyed before the application object, which lives until the end of
    // main.
    DestroyItemDialogs();
  }
  // Qt Test calls this before every data row, so a check on the number of error boxes counts those
  // of its own row only.
  void init() { errorBoxes.clear(); }

  // The three dialogs wait hidden, each with a fixed border: no resizing and no
  // minimise or maximise box.
  void dialogsHaveFixedBorders_data() {
    QTest::addColumn<QDialog*>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    // The cast is needed because the table stores a value under its exact type: a pointer to the
    // derived dialog would not match the QDialog* column. The plain literal is stored as a
    // QString.
    QTest::newRow("picture") << static_cast<QDialog*>(frmBMP) << "画像設定" << QSize(372, 235);
    QTest::newRow("colour") << static_cast<QDialog*>(frmTrColor) << "透明色の指定" << QSize(490, 420);
    QTest::newRow("gap") << static_cast<QDialog*>(frmOfsDlg) << "隙間設定" << QSize(241, 115);
  }
  void dialogsHaveFixedBorders() {
    QFETCH(QDialog*, dialog);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->size(), client);
    // Minimum and maximum both equal to the size are what keep the dialog from being resized.
    QCOMPARE(dialog->minimumSize(), client);
    QCOMPARE(dialog->maximumSize(), client);
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(dialog->font().pixelSize(), 12);
    QCOMPARE(dialog->font().families(), GothicFallbacks().Proportional);
    // OK and Cancel carry their glyphs (the built-in resources are registered).
    const QList<TModalButton*> buttons = dialog->findChildren<TModalButton*>();
    // Exactly two buttons of this class are expected in each dialog, so giving it to a further
    // button breaks this count.
    QCOMPARE(buttons.size(), 2);
    // An icon whose resource cannot be found yields a null pixmap, which makes an unregistered
    // resource visible here.
    for (TModalButton* button : buttons) QVERIFY(!button->icon().pixmap(16, 16).isNull());
  }

  void freshPictureOpensWithItsSettingsAndOkChangesNothing() {
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    // Another picture edited first: nothing of it may show through.
    TBmpItemObject* other = fx.AddPicture(WriteBmp("other.bmp", testbmp::Cycling({1, 2, 4, 5, 6})));
    WhenShown(frmBMP, [&] {
      Type(frmBMP->edTransparent, "9");
      // One click on each box inverts the fresh state: the four corner boxes go off, which makes
      // the mask 0, and animation goes on. Every control thus differs from what the fresh picture
      // must show next.
      for (QCheckBox* box : {frmBMP->chkLU, frmBMP->chkLL, frmBMP->chkRU, frmBMP->chkRL, frmBMP->chkAnim}) Click(box);
      Click(frmBMP->btnOk);
    });
    fx.Edit(other);
    // Confirms that the first edit really took place; otherwise the check for leftovers would pass
    // without testing anything.
    QCOMPARE(other->Bmp->ShowMask, 0);
    // Taken after the other picture's edit and before this one's, so only the plain OK below lies
    // between the two states compared.
    const TPictureState before(*item->Bmp);
    const std::string row = fx.Row(item);
    QString shownFile, shownColors, shownTransparent;
    QStringList shownChecked;
    QPoint shownAt;
    WhenShown(frmBMP, [&] {
      shownFile = frmBMP->edFileName->text();
      shownColors = frmBMP->edNumColors->text();
      shownTransparent = frmBMP->edTransparent->text();
      shownChecked = Checked();
      shownAt = frmBMP->pos();
      Click(frmBMP->btnOk);
    });
    fx.Edit(item);
    QCOMPARE(shownFile, QString::fromStdString(pickPath));
    QCOMPARE(shownColors, QStringLiteral("3"));
    // 256 is one above the highest palette index and stands for no transparent colour.
    QCOMPARE(shownTransparent, QStringLiteral("256"));
    QCOMPARE(shownChecked, QStringList({"chkLU", "chkLL", "chkRU", "chkRL"}));
    QCOMPARE(shownAt, QPoint(219, 205));
    QVERIFY(TPictureState(*item->Bmp) == before);
    QCOMPARE(fx.Row(item), row);
    QCOMPARE(fx.Total.GetText(), std::string("7"));  // 3, and 5 - 1 of the other with its index 9
  }

  // The colour count box shows every colour of the file, the transparent one
  // included, while the row counts one less.
  void colourCountIncludesTransparentColour() {
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    QString shownColors;
    WhenShown(frmBMP, [&] {
      // Any of the three indices would do. With 0 set as transparent the total falls from 3 to 2,
      // while the box read in the second edit must still say 3.
      Type(frmBMP->edTransparent, "0");
      Click(frmBMP->btnOk);
    });
    fx.Edit(item);
    QCOMPARE(fx.Total.GetText(), std::string("2"));
    // A second edit is needed because the box has to be read after the transparent colour was
    // stored by the first one.
    WhenShown(frmBMP, [&] {
      shownColors = frmBMP->edNumColors->text();
      Click(frmBMP->btnOk);
    });
    fx.Edit(item);
    QCOMPARE(shownColors, QStringLiteral("3"));
    QCOMPARE(item->Bmp->NumColors, 3);
  }

  // The mask adds 1 for LU, 2 for LL, 4 for RU and 8 for RL, so upper left with lower right is 1 +
  // 8 = 9. The row shows it as one hexadecimal digit, 15 as F; animation is kept apart from the
  // mask.
  void maskAndAnimationStored_data() {
    QTest::addColumn<bool>("lu");
    QTest::addColumn<bool>("ll");
    QTest::addColumn<bool>("ru");
    QTest::addColumn<bool>("rl");
    QTest::addColumn<bool>("anim");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("rowTail");
    QTest::newRow("none") << false << false << false << false << false << 0 << "表示ﾋﾟｸｾﾙ=0 ｱﾆﾒしない";
    QTest::newRow("upper left and lower right") << true << false << false << true << false << 9
                                                << "表示ﾋﾟｸｾﾙ=9 ｱﾆﾒしない";
    QTest::newRow("lower left only") << false << true << false << false << false << 2 << "表示ﾋﾟｸｾﾙ=2 ｱﾆﾒしない";
    QTest::newRow("upper right only, animated") << false << false << true << false << true << 4
                                                << "表示ﾋﾟｸｾﾙ=4 ｱﾆﾒする";
    QTest::newRow("all, animated") << true << true << true << true << true << 15 << "表示ﾋﾟｸｾﾙ=F ｱﾆﾒする";
  }
  void maskAndAnimationStored() {
    QFETCH(bool, lu);
    QFETCH(bool, ll);
    QFETCH(bool, ru);
    QFETCH(bool, rl);
    QFETCH(bool, anim);
    QFETCH(int, mask);
    QFETCH(QString, rowTail);
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    WhenShown(frmBMP, [&] {
      // A fresh picture has the four corners on and animation off, so the boxes are brought to the
      // wanted state instead of being clicked blindly.
      SetChecked(frmBMP->chkLU, lu);
      SetChecked(frmBMP->chkLL, ll);
      SetChecked(frmBMP->chkRU, ru);
      SetChecked(frmBMP->chkRL, rl);
      SetChecked(frmBMP->chkAnim, anim);
      Click(frmBMP->btnOk);
    });
    fx.Edit(item);
    QCOMPARE(item->Bmp->ShowMask, mask);
    QCOMPARE(item->Bmp->Anim, anim);
    // OK stores all settings at once; the transparent number, which was not touched, has to come
    // through unchanged.
    QCOMPARE(item->Bmp->Transparent, 256);
    QVERIFY2(QString::fromStdString(fx.Row(item)).endsWith(rowTail), fx.Row(item).c_str());

    // Opened again, the boxes show what was stored.
    QList<bool> shown;
    // Closed with Cancel, so that looking at the boxes stores nothing.
    WhenShown(frmBMP, [&] {
      shown = {frmBMP->chkLU->isChecked(), frmBMP->chkLL->isChecked(), frmBMP->chkRU->isChecked(),
               frmBMP->chkRL->isChecked(), frmBMP->chkAnim->isChecked()};
      Click(frmBMP->btnCancel);
    });
    fx.Edit(item);
    QCOMPARE(shown, QList<bool>({lu, ll, ru, rl, anim}));
  }

  // A number below 256, even -1, counts as a transparent colour and lowers the total by one; 256
  // and above counts as none. The row pads or cuts each number to four characters, so 12345 is
  // stored whole but shown as 1234. The last column is 256 less the total: 253 for 3, 254 for 2.
  void transparentStoredAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("column");
    QTest::addColumn<std::string>("total");
    QTest::addColumn<QString>("restRow");
    // The total column holds std::string, so its values are spelled out as such; a bare literal
    // would be stored as a QString and not match the column.
    QTest::newRow("300 counts as none") << "300" << 300 << "色数=3   透明色=300 " << std::string("3")
                                        << "隙間色数=253 ";
    QTest::newRow("-1 counts as set") << "-1" << -1 << "色数=2   透明色=-1  " << std::string("2")
                                      << "隙間色数=254 ";
    QTest::newRow("0") << "0" << 0 << "色数=2   透明色=0   " << std::string("2") << "隙間色数=254 ";
    QTest::newRow("leading blanks") << "  12" << 12 << "色数=2   透明色=12  " << std::string("2")
                                    << "隙間色数=254 ";
    QTest::newRow("five digits cut in the row") << "12345" << 12345 << "色数=3   透明色=1234" << std::string("3")
                                                << "隙間色数=253 ";
  }
  void transparentStoredAsTyped() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, column);
    QFETCH(std::string, total);
    QFETCH(QString, restRow);
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    WhenShown(frmBMP, [&] {
      Type(frmBMP->edTransparent, typed);
      Click(frmBMP->btnOk);
    });
    fx.Edit(item);
    QCOMPARE(item->Bmp->Transparent, stored);
    // The first 23 characters of a picture's row come before the colour count, so the comparison
    // starts after them.
    QVERIFY2(QString::fromStdString(fx.Row(item)).mid(23).startsWith(column), fx.Row(item).c_str());
    QCOMPARE(fx.Total.GetText(), total);
    // The list keeps a row for the colours still free, which has to follow the edit as well as the
    // total does.
    QVERIFY(QString::fromStdString(fx.Row(fx.List->RestItem)).startsWith(restRow));
  }

  void noTransparentColourFromPicker() {
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    // Set directly on the picture, so that the picker opens with a number other than 256 and the
    // change made by its button can be seen.
    item->Bmp->Transparent = 5;
    QString inPicker, afterPicker;
    QPoint pickerAt;
    WhenShown(frmBMP, [&] {
      // The picker's step is scheduled inside the picture dialog's step and before the palette
      // button is clicked. That click runs the picker and returns only when it has closed, after
      // which the number box can be read.
      WhenShown(frmTrColor, [&] {
        inPicker = frmTrColor->edNumber->text();
        pickerAt = frmTrColor->pos();
        Click(frmTrColor->Button1);
        QVERIFY(frmTrColor->isVisible());  // "色指定無し" leaves the picker open
        Click(frmTrColor->BitBtn1);
      });
      Click(frmBMP->btnPalette);
      afterPicker = frmBMP->edTransparent->text();
      QVERIFY(frmBMP->isVisible());
      Click(frmBMP->btnOk);
    });
    fx.Edit(item);
    QCOMPARE(inPicker, QStringLiteral("5"));
    QCOMPARE(pickerAt, QPoint(200, 107));
    QCOMPARE(afterPicker, QStringLiteral("256"));
    QCOMPARE(item->Bmp->Transparent, 256);
  }

  void pickThenCancelKeepsPicture() {
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    const TPictureState before(*item->Bmp);
    QString afterPick;
    WhenShown(frmBMP, [&] {
      WhenShown(frmTrColor, [&] {
        // The top left pixel has file index 200, which is compacted index 2.
        ClickAt(frmTrColor->Image, Qt::LeftButton, QPoint(0, 0));
        Click(frmTrColor->BitBtn1);
      });
      Click(frmBMP->btnPalette);
      afterPick = frmBMP->edTransparent->text();
      // The picker was confirmed, so its 2 is in the number box by now, but nothing reaches the
      // picture until the picture dialog itself is confirmed.
      Click(frmBMP->btnCancel);
    });
    fx.Edit(item);
    QCOMPARE(afterPick, QStringLiteral("2"));
    QVERIFY(TPictureState(*item->Bmp) == before);
  }

  // The picker starts from the number stored in the picture, 256, and not from the 42 typed but
  // not yet confirmed. Cancelling the picker leaves the typed 42 in place despite the pick made in
  // it.
  void typedNumberNotCarriedIntoPicker() {
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    QString inPicker, afterPicker;
    WhenShown(frmBMP, [&] {
      Type(frmBMP->edTransparent, "42");
      WhenShown(frmTrColor, [&] {
        inPicker = frmTrColor->edNumber->text();
        ClickAt(frmTrColor->Image, Qt::LeftButton, QPoint(5, 5));  // a pick, then Cancel
        Click(frmTrColor->BitBtn2);
      });
      Click(frmBMP->btnPalette);
      afterPicker = frmBMP->edTransparent->text();
      Click(frmBMP->btnCancel);
    });
    fx.Edit(item);
    QCOMPARE(inPicker, QStringLiteral("256"));
    QCOMPARE(afterPicker, QStringLiteral("42"));
    QCOMPARE(item->Bmp->Transparent, 256);
  }

  // Neighbouring points (100, 50) and (101, 50) hold file indices 200 and 3, so being off by one
  // pixel shows. The corners catch rows read in the wrong order, and the last two rows show that
  // any of the three buttons picks.
  void clickPicksCompactedIndex_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("fileIndex");
    QTest::newRow("file index 200") << int(Qt::LeftButton) << QPoint(100, 50) << "2" << 200;
    QTest::newRow("file index 3") << int(Qt::LeftButton) << QPoint(101, 50) << "0" << 3;
    QTest::newRow("top left reads the last row") << int(Qt::LeftButton) << QPoint(0, 0) << "2" << 200;
    QTest::newRow("bottom right reads the first row") << int(Qt::LeftButton) << QPoint(319, 399) << "1" << 7;
    QTest::newRow("right button") << int(Qt::RightButton) << QPoint(319, 399) << "1" << 7;
    QTest::newRow("middle button") << int(Qt::MiddleButton) << QPoint(100, 50) << "2" << 200;
  }
  void clickPicksCompactedIndex() {
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(QString, index);
    QFETCH(int, fileIndex);
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    QString picked, afterPicker;
    QColor panel;
    QPoint click;
    WhenShown(frmBMP, [&] {
      WhenShown(frmTrColor, [&] {
        // The panel is given another colour first, since several rows pick the same file index and
        // a colour left from an earlier row could pass for a new one.
        frmTrColor->PanelCol->SetColor(Qt::white);
        ClickAt(frmTrColor->Image, Qt::MouseButton(button), at);
        picked = frmTrColor->edNumber->text();
        panel = frmTrColor->PanelCol->Color();
        click = QPoint(frmTrColor->ClickX, frmTrColor->ClickY);
        Click(frmTrColor->BitBtn1);
      });
      Click(frmBMP->btnPalette);
      afterPicker = frmBMP->edTransparent->text();
      Click(frmBMP->btnOk);
    });
    fx.Edit(item);
    QCOMPARE(picked, index);
    // The panel shows the colour of the file's own index while the number box shows the compacted
    // one: for file index 200 the colour is that of 200 and the number is 2.
    QCOMPARE(panel, CyclingColor(fileIndex));
    QCOMPARE(click, at);
    QCOMPARE(afterPicker, index);
    QCOMPARE(item->Bmp->Transparent, index.toInt());
  }

  // A press on the picture and a release after the pointer left it: the release
  // comes with a point outside the picture and reads no pixel.
  void releaseOutsidePictureReadsNothing_data() {
    // The picture covers x from 0 to 319 and y from 0 to 399, so -1 and 400 are the first points
    // past an edge. The last row is far beyond the dialog itself.
    QTest::addColumn<QPoint>("releaseAt");
    QTest::newRow("right of the picture") << QPoint(330, 10);
    QTest::newRow("left of the picture") << QPoint(-1, 10);
    QTest::newRow("above the picture") << QPoint(10, -1);
    QTest::newRow("below the picture") << QPoint(10, 400);
    QTest::newRow("far below right") << QPoint(100000, 100000);
  }
  void releaseOutsidePictureReadsNothing() {
    QFETCH(QPoint, releaseAt);
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    QString number;
    QPoint click;
    QColor panel;
    WhenShown(frmBMP, [&] {
      WhenShown(frmTrColor, [&] {
        // Leaves a known pick behind: number 1, point (319, 399) and the colour of file index 7.
        // All three must survive what follows.
        ClickAt(frmTrColor->Image, Qt::LeftButton, QPoint(319, 399));  // picks 1
        MousePress(frmTrColor->Image, Qt::LeftButton, QPoint(0, 0));
        // The press was on the picture, so the release still goes to it. The press point (0, 0)
        // would have given number 2; finding 1 afterwards shows that the press picked nothing
        // either.
        MouseRelease(frmTrColor->Image, Qt::LeftButton, releaseAt);
        number = frmTrColor->edNumber->text();
        click = QPoint(frmTrColor->ClickX, frmTrColor->ClickY);
        panel = frmTrColor->PanelCol->Color();
        Click(frmTrColor->BitBtn2);
      });
      Click(frmBMP->btnPalette);
      Click(frmBMP->btnCancel);
    });
    fx.Edit(item);
    QCOMPARE(number, QStringLiteral("1"));
    QCOMPARE(click, QPoint(319, 399));
    QCOMPARE(panel, CyclingColor(7));
  }

  void pointerMoveShowsColourAndCoordinates() {
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    QStringList labels;
    QList<QColor> colours;
    // Takes down both labels and the preview colour together, so that entry i of one list belongs
    // to entry i of the other.
    auto note = [&] {
      labels << frmTrColor->labelX->text() + " " + frmTrColor->labelY->text();
      colours << frmTrColor->PanelPrev->Color();
    };
    WhenShown(frmBMP, [&] {
      WhenShown(frmTrColor, [&] {
        MouseMove(frmTrColor->Image, QPoint(0, 0));
        note();
        MouseMove(frmTrColor->Image, QPoint(319, 399));
        note();
        // Dragging out of the picture: the coordinates follow, the colour stays.
        MousePress(frmTrColor->Image, Qt::LeftButton, QPoint(319, 399));
        // The held button keeps the picture receiving the moves; without the press before it, this
        // one would go to whatever lies under that point.
        MouseMove(frmTrColor->Image, QPoint(350, 420));
        note();
        // The button has to be let go before the next click, and a release outside the picture
        // picks nothing.
        MouseRelease(frmTrColor->Image, Qt::LeftButton, QPoint(350, 420));
        Click(frmTrColor->BitBtn2);
      });
      Click(frmBMP->btnPalette);
      // Opened again, panels and coordinates still show what they showed.
      WhenShown(frmTrColor, [&] {
        note();
        Click(frmTrColor->BitBtn2);
      });
      Click(frmBMP->btnPalette);
      Click(frmBMP->btnCancel);
    });
    fx.Edit(item);
    QCOMPARE(labels, QStringList({"x=0 y=0", "x=319 y=399", "x=350 y=420", "x=350 y=420"}));
    QCOMPARE(colours,
             QList<QColor>({CyclingColor(200), CyclingColor(7), CyclingColor(7), CyclingColor(7)}));
  }

  // The picker shows the file as it is on disk at every press, while the index
  // comes from the picture as it was loaded.
  void pickerShowsFileAsOnDisk() {
    // The test overwrites this file while it is loaded, so it has a name of its own.
    const std::string path = WriteBmp("changing.bmp", PickSpec());
    TList fx;
    TBmpItemObject* item = fx.AddPicture(path);
    QList<QColor> colours;
    QStringList picked;
    // Runs inside the picture dialog's step, twice in the same opening. Each call schedules the
    // picker's step first and then blocks until the picker is closed.
    auto pickTopLeft = [&] {
      WhenShown(frmTrColor, [&] {
        ClickAt(frmTrColor->Image, Qt::LeftButton, QPoint(0, 0));
        colours << frmTrColor->PanelCol->Color();
        picked << frmTrColor->edNumber->text();
        Click(frmTrColor->BitBtn2);
      });
      Click(frmBMP->btnPalette);
    };
    WhenShown(frmBMP, [&] {
      pickTopLeft();
      testbmp::Fields changed = PickSpec();
      // Only the top left pixel changes, from 200 to 9. The second pick must show the colour of 9,
      // yet still give number 2, because the loaded picture holds the old pixel.
      changed.pixels[kTopLeft] = 9;
      QVERIFY(testbmp::WriteFile(path, testbmp::Build(changed)));
      pickTopLeft();
      Click(frmBMP->btnCancel);
    });
    fx.Edit(item);
    QCOMPARE(colours, QList<QColor>({CyclingColor(200), CyclingColor(9)}));
    QCOMPARE(picked, QStringList({"2", "2"}));
  }

  // An empty message means that the wording is not compared, only that the box has some text. The
  // %1 is filled in with the file's path at the comparison.
  void unreadableFileReportsErrorAndPickerStaysShut_data() {
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("message");
    QTest::newRow("file removed") << true << "ﾌｧｲﾙ %1 は開けません";
    QTest::newRow("not a bitmap any more") << false << "";
  }
  void unreadableFileReportsErrorAndPickerStaysShut() {
    QFETCH(bool, removed);
    QFETCH(QString, message);
    const std::string path = WriteBmp("gone.bmp", PickSpec());
    TList fx;
    TBmpItemObject* item = fx.AddPicture(path);
    // The picture is loaded by now, so only the palette button meets the missing or damaged file.
    if (removed)
      QVERIFY(QFile::remove(QString::fromStdString(path)));
    else
      QVERIFY(testbmp::WriteFile(path, std::vector<uint8_t>(200, 'x')));
    bool pickerShown = false;
    QString transparent;
    WhenShown(frmBMP, [&] {
      Type(frmBMP->edTransparent, "17");
      // Should the picker open after all, note it and shut it.
      QTimer::singleShot(50, [&] {
        if (!frmTrColor->isVisible()) return;
        pickerShown = true;
        frmTrColor->reject();
      });
      // The error box comes up during this click and is answered by the handler set up in
      // initTestCase.
      Click(frmBMP->btnPalette);
      QVERIFY(frmBMP->isVisible());
      transparent = frmBMP->edTransparent->text();
      Click(frmBMP->btnCancel);
    });
    fx.Edit(item);
    // The 50 ms timer refers to local variables of this function, so it must have fired before the
    // function returns.
    QTest::qWait(100);
    QVERIFY(!pickerShown);
    QCOMPARE(errorBoxes.size(), 1);
    if (!message.isEmpty()) QCOMPARE(errorBoxes.first(), message.arg(QString::fromStdString(path)));
    QVERIFY(!errorBoxes.first().isEmpty());
    QCOMPARE(transparent, QStringLiteral("17"));
  }

  void gapCountStoredAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("anim");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("row");
    QTest::addColumn<std::string>("total");
    // A gap's row has the count padded to four characters, then these 42 blanks, then the
    // animation text. The counts 0, 300 and -5 show that a typed number is stored without being
    // limited to a range.
    const QString pad(42, ' ');
    QTest::newRow("0") << "0" << false << 0 << "隙間色数=0   " + pad + "ｱﾆﾒしない" << std::string("0");
    QTest::newRow("300, animated") << "300" << true << 300 << "隙間色数=300 " + pad + "ｱﾆﾒする"
                                   << std::string("300");
    QTest::newRow("-5") << "-5" << false << -5 << "隙間色数=-5  " + pad + "ｱﾆﾒしない" << std::string("-5");
    QTest::newRow("12, animated") << "12" << true << 12 << "隙間色数=12  " + pad + "ｱﾆﾒする" << std::string("12");
  }
  void gapCountStoredAsTyped() {
    QFETCH(QString, typed);
    QFETCH(bool, anim);
    QFETCH(int, stored);
    QFETCH(QString, row);
    QFETCH(std::string, total);
    TList fx;
    TOfsItemObject* gap = fx.AddGap();
    WhenShown(frmOfsDlg, [&] {
      Type(frmOfsDlg->edOffset, typed);
      SetChecked(frmOfsDlg->chkAnim, anim);
      Click(frmOfsDlg->btnOk);
    });
    fx.Edit(gap);
    QCOMPARE(gap->NumColors, stored);
    QCOMPARE(gap->Anim, anim);
    QCOMPARE(QString::fromStdString(fx.Row(gap)), row);
    QCOMPARE(fx.Total.GetText(), total);

    // Opened again, the dialog shows what was stored.
    QString shown;
    // Starts as the opposite of the expected value, so a step that never ran cannot pass.
    bool shownAnim = !anim;
    WhenShown(frmOfsDlg, [&] {
      shown = frmOfsDlg->edOffset->text();
      shownAnim = frmOfsDlg->chkAnim->isChecked();
      Click(frmOfsDlg->btnCancel);
    });
    fx.Edit(gap);
    QCOMPARE(shown, QString::number(stored));
    QCOMPARE(shownAnim, anim);
  }

  void gapDialogCentredOnScreen() {
    TList fx;
    TOfsItemObject* gap = fx.AddGap();
    QPoint centre;
    WhenShown(frmOfsDlg, [&] {
      centre = frmOfsDlg->frameGeometry().center();
      Click(frmOfsDlg->btnCancel);
    });
    fx.Edit(gap);
    const QPoint screen = QGuiApplication::primaryScreen()->geometry().center();
    // Two pixels in all are allowed because halving an odd width or height, such as the dialog's
    // 241 by 115, rounds to one side.
    QVERIFY2((centre - screen).manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
  }

  // The gap dialog starts in its count box, the count selected to be typed over.
  void gapDialogStartsInItsCountBox() {
    TList fx;
    TOfsItemObject* gap = fx.AddGap();
    QWidget* focused = nullptr;
    QString selected;
    WhenShown(frmOfsDlg, [&] {
      // Read before any input, since the typing and clicking below could move the focus.
      focused = QApplication::focusWidget();
      selected = frmOfsDlg->edOffset->selectedText();
      // The key goes straight to the edit, with nothing selected by the test. If the count were
      // not selected already, the 9 would be added to the 1 and the stored count would be 19 or
      // 91.
      QTest::keyClicks(frmOfsDlg->edOffset, QStringLiteral("9"));
      Click(frmOfsDlg->btnOk);
    });
    fx.Edit(gap);
    QCOMPARE(focused, static_cast<QWidget*>(frmOfsDlg->edOffset));
    QCOMPARE(selected, QStringLiteral("1"));
    QCOMPARE(gap->NumColors, 9);
  }

  // A screen reader can name every control of each dialog, and tell them apart.
  void everyControlIsNamed_data() {
    QTest::addColumn<QDialog*>("dialog");
    QTest::addColumn<QStringList>("named");
    // Each entry is the control's object name, a colon and the name a screen reader speaks.
    QTest::newRow("picture") << static_cast<QDialog*>(frmBMP)
                             << QStringList({U("edFileName: ファイル名"), U("edTransparent: 透過色(パレット番号)")});
    QTest::newRow("colour") << static_cast<QDialog*>(frmTrColor)
                            << QStringList({U("edNumber: パレット番号"), U("Image: 画像")});
    QTest::newRow("gap") << static_cast<QDialog*>(frmOfsDlg) << QStringList({U("edOffset: 隙間の数")});
  }
  void everyControlIsNamed() {
    QFETCH(QDialog*, dialog);
    QFETCH(QStringList, named);
    // Two separate checks: no control may be without a proper name, and the listed names must be
    // among those found. The first gives no word on whether a name is the right one.
    const QStringList faults = accessibility::UnnamedControls(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    const QStringList names = accessibility::ControlNames(dialog);
    for (const QString& entry : named) QVERIFY2(names.contains(entry), qPrintable(names.join(" | ")));
  }

  // The arrows keep the count from 1 to 255. A count of 300 can be stored by typing, and one step
  // up then brings it down to 255, not to 301.
  void upDownStepsWithinRange_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("shown");
    QTest::newRow("up from 5") << 5 << true << "6";
    QTest::newRow("down from 5") << 5 << false << "4";
    QTest::newRow("up at 255 stops") << 255 << true << "255";
    QTest::newRow("down at 1 stops") << 1 << false << "1";
    QTest::newRow("up from 300 typed before") << 300 << true << "255";
  }
  void upDownStepsWithinRange() {
    QFETCH(int, count);
    QFETCH(bool, up);
    QFETCH(QString, shown);
    TList fx;
    TOfsItemObject* gap = fx.AddGap();
    // Set on the item directly, so the dialog opens with a count its arrows could not have
    // reached.
    gap->NumColors = count;
    QString after;
    WhenShown(frmOfsDlg, [&] {
      UpDownArrow(up);
      after = frmOfsDlg->edOffset->text();
      Click(frmOfsDlg->btnOk);
    });
    fx.Edit(gap);
    QCOMPARE(after, shown);
    // The arrow changes the box only; the count reaches the item through OK, so both are compared.
    QCOMPARE(gap->NumColors, shown.toInt());
  }

  // A text that is not an integer fails on OK: nothing more is stored, and the
  // list neither rewrites the row nor recounts.
  void nonIntegerLeavesItemAndRow_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("typed");
    // Gives eight rows, four texts for each kind of item. The last, 2147483648, is one more than
    // the largest signed 32-bit number.
    for (bool picture : {true, false}) {
      const char* kind = picture ? "picture" : "gap";
      QTest::addRow("%s, letters", kind) << picture << "abc";
      QTest::addRow("%s, empty", kind) << picture << "";
      QTest::addRow("%s, trailing letter", kind) << picture << "12x";
      QTest::addRow("%s, beyond 32 bits", kind) << picture << "2147483648";
    }
  }
  void nonIntegerLeavesItemAndRow() {
    QFETCH(bool, picture);
    QFETCH(QString, typed);
    TPictureAndGap fx(pickPath, picture);
    // Neither 5 nor the gap's 7 is a starting value (256 and 1), so an item put back to its
    // defaults would be noticed too.
    fx.item->Bmp->Transparent = 5;
    fx.gap->NumColors = 7;
    const TPictureState before(*fx.item->Bmp);
    fx.Mark(fx.edited);
    WhenShown(fx.dialog, [&] {
      if (picture) {
        Type(frmBMP->edTransparent, typed);
        // Two other settings are changed before OK, to show that the bad number keeps them from
        // being stored as well.
        Click(frmBMP->chkLU);
        Click(frmBMP->chkAnim);
        Click(frmBMP->btnOk);
      } else {
        Type(frmOfsDlg->edOffset, typed);
        Click(frmOfsDlg->chkAnim);
        Click(frmOfsDlg->btnOk);
      }
    });
    QString what;
    // Edit is called directly and not from the event loop, so the exception arrives here and no
    // error box is involved. If nothing is thrown, what stays empty and the next comparison fails.
    try {
      fx.Edit(fx.edited);
    } catch (const EConvertError& e) {
      what = QString::fromUtf8(e.what());
    }
    // The message quotes the text exactly as typed; for the empty text it starts with a pair of
    // quotes with nothing between them.
    QCOMPARE(what, QString("'%1' は整数ではありません").arg(typed));
    QVERIFY(TPictureState(*fx.item->Bmp) == before);
    QCOMPARE(fx.gap->NumColors, 7);
    QCOMPARE(fx.gap->Anim, false);
    QVERIFY(fx.Marked(fx.edited));
  }

  // The same through the application: the error box shows the message.
  void nonIntegerReachesErrorBox_data() { PictureOrGap_data(); }
  void nonIntegerReachesErrorBox() {
    QFETCH(bool, picture);
    TPictureAndGap fx(pickPath, picture);
    fx.Mark(fx.edited);
    WhenShown(fx.dialog, [&] {
      Type(picture ? frmBMP->edTransparent : frmOfsDlg->edOffset, "1.5");
      Click(picture ? frmBMP->btnOk : frmOfsDlg->btnOk);
    });
    // Started from the event loop like a command: the exception leaves the handler.
    bool started = false;
    // The exception has to leave an event handler for the application to catch it and show its
    // box, hence the timer. The lambda uses locals, so the checks below wait for it before the
    // function returns.
    QTimer::singleShot(0, [&] {
      started = true;
      fx.Edit(fx.edited);
    });
    QTRY_VERIFY(started);
    // The text also shows that a decimal fraction is refused and not rounded.
    QTRY_COMPARE(errorBoxes, QStringList({"'1.5' は整数ではありません"}));
    QTRY_VERIFY(!fx.dialog->isVisible());
    QCOMPARE(fx.item->Bmp->Transparent, 256);
    QCOMPARE(fx.gap->NumColors, 1);
    // A failed edit skips both the rewriting of the row and the recount, unlike a cancelled one.
    QVERIFY(fx.Marked(fx.edited));
  }

  void cancelStillRewritesRowAndRecounts_data() { PictureOrGap_data(); }
  void cancelStillRewritesRowAndRecounts() {
    QFETCH(bool, picture);
    TPictureAndGap fx(pickPath, picture);
    // The true text is kept before the marks go in, because a cancelled edit must write back
    // exactly this.
    const std::string row = fx.Row(fx.edited);
    fx.Mark(fx.edited);
    WhenShown(fx.dialog, [&] {
      if (picture) {
        Type(frmBMP->edTransparent, "0");
        Click(frmBMP->chkRL);
        Click(frmBMP->btnCancel);
      } else {
        Type(frmOfsDlg->edOffset, "9");
        Click(frmOfsDlg->btnCancel);
      }
    });
    fx.Edit(fx.edited);
    QCOMPARE(fx.Row(fx.edited), row);
    // Nothing was stored, so the total is again 3 for the picture and 1 for the new gap.
    QCOMPARE(fx.Total.GetText(), std::string("4"));
    QCOMPARE(fx.item->Bmp->Transparent, 256);
    QCOMPARE(fx.item->Bmp->ShowMask, 15);
    QCOMPARE(fx.gap->NumColors, 1);
  }

  // Enter confirms, Esc and the title bar's close box cancel, in all three dialogs.
  void keysAndTitleBar_data() {
    // The number selects the way of closing in the close lambda below: 0 for Enter, 1 for Esc, 2
    // for the title bar.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Enter") << 0 << true;
    QTest::newRow("Esc") << 1 << false;
    QTest::newRow("title bar") << 2 << false;
  }
  void keysAndTitleBar() {
    QFETCH(int, how);
    QFETCH(bool, stored);
    // Enter is sent to the edit just typed in and so also shows that a line edit passes it on to
    // the dialog; Esc goes to whichever control has the focus.
    auto close = [how](QDialog* dialog, QLineEdit* typedIn) {
      if (how == 0)
        QTest::keyClick(typedIn, Qt::Key_Return);
      else if (how == 1)
        KeyToFocus(dialog, Qt::Key_Escape);
      else
        CloseByTitleBar(dialog);
    };
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    TOfsItemObject* gap = fx.AddGap();
    QString afterPicker;
    WhenShown(frmBMP, [&] {
      Type(frmBMP->edTransparent, "33");
      WhenShown(frmTrColor, [&] {
        Type(frmTrColor->edNumber, "44");
        close(frmTrColor, frmTrColor->edNumber);
      });
      Click(frmBMP->btnPalette);
      afterPicker = frmBMP->edTransparent->text();
      Click(frmBMP->chkAnim);
      close(frmBMP, frmBMP->edTransparent);
    });
    fx.Edit(item);
    WhenShown(frmOfsDlg, [&] {
      Type(frmOfsDlg->edOffset, "55");
      close(frmOfsDlg, frmOfsDlg->edOffset);
    });
    fx.Edit(gap);
    // With Enter the picker's 44 replaces the typed 33 and is then stored. With the other two the
    // picker leaves 33 in the box, and closing the picture dialog the same way drops that too, so
    // the picture keeps 256.
    QCOMPARE(afterPicker, stored ? QStringLiteral("44") : QStringLiteral("33"));
    QCOMPARE(item->Bmp->Transparent, stored ? 44 : 256);
    QCOMPARE(item->Bmp->Anim, stored);
    QCOMPARE(gap->NumColors, stored ? 55 : 1);
  }

  // Tab walks the controls in the dialog's order; shown-only boxes are skipped.
  void tabOrder_data() {
    // Each list ends with its first name again, which shows that Tab wraps round after the last
    // control.
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("picture") << 0
                             << QStringList({"edTransparent", "chkLU", "chkLL", "chkRU", "chkRL", "btnOk", "btnCancel",
                                             "btnPalette", "chkAnim", "edTransparent"});
    QTest::newRow("colour") << 1 << QStringList({"BitBtn1", "BitBtn2", "Button1", "edNumber", "BitBtn1"});
    QTest::newRow("gap") << 2 << QStringList({"btnOk", "btnCancel", "edOffset", "chkAnim", "btnOk"});
  }
  void tabOrder() {
    QFETCH(int, which);
    QFETCH(QStringList, order);
    QStringList walked;
    auto walk = [&](QDialog* dialog, QWidget* first, QPushButton* cancel) {
      // The dialog need not open on the first control of the list, as the gap dialog starts in its
      // count box, so the walk sets its own start.
      first->setFocus();
      for (int i = 0; i < order.size(); ++i) {
        walked << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("none"));
        // The focused control is asked for again each time, as every Tab moves it. The dialog
        // itself gets the key if nothing has the focus, so a broken order ends in a failed
        // comparison and not in a null pointer.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
      }
      Click(cancel);
    };
    TList fx;
    TBmpItemObject* item = fx.AddPicture(pickPath);
    TOfsItemObject* gap = fx.AddGap();
    if (which == 2) {
      WhenShown(frmOfsDlg, [&] { walk(frmOfsDlg, frmOfsDlg->btnOk, frmOfsDlg->btnCancel); });
      fx.Edit(gap);
    } else {
      WhenShown(frmBMP, [&] {
        // The picker can be reached only through the picture dialog, so that one is opened first
        // and cancelled once the walk is done.
        if (which == 1) {
          WhenShown(frmTrColor, [&] { walk(frmTrColor, frmTrColor->BitBtn1, frmTrColor->BitBtn2); });
          Click(frmBMP->btnPalette);
          Click(frmBMP->btnCancel);
        } else {
          walk(frmBMP, frmBMP->edTransparent, frmBMP->btnCancel);
        }
      });
      fx.Edit(item);
    }
    QCOMPARE(walked, order);
  }

  // From the main window: the settings button and a double click on a row open the
  // dialogs; a confirmed edit shows in the row and the total, a failed one in the
  // error box, and the window goes on working.
  void mainWindowEditsThroughDialogs() {
    // Declared before the window, which keeps a pointer to it and must be destroyed first.
    TItemDialogs dialogs;
    TfrmMain window(&dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ItemList->AddBmp(pickPath);
    // The gap goes in above the picture, which makes the gap row 0 and the picture row 1.
    ItemList->InsertGap();
    TListBox* rows = window.ListBox;
    auto rowText = [rows](int i) { return QString::fromStdString(RowTextToUtf8(rows->Text(i))); };
    // An item's rectangle is given in the coordinates of the list's viewport, so the double clicks
    // have to be aimed at the viewport and not at the list box.
    auto rowCentre = [rows](int i) { return rows->visualItemRect(rows->item(i)).center(); };

    rows->SetItemIndex(1);  // the picture
    WhenShown(frmBMP, [&] {
      // Takes the upper left corner out of a full mask: 15 - 1 = 14, shown as E.
      Click(frmBMP->chkLU);
      Click(frmBMP->btnOk);
    });
    Click(window.btnProperty);
    QVERIFY2(rowText(1).endsWith("表示ﾋﾟｸｾﾙ=E ｱﾆﾒしない"), qPrintable(rowText(1)));

    WhenShown(frmOfsDlg, [&] {
      Type(frmOfsDlg->edOffset, "20");
      Click(frmOfsDlg->btnOk);
    });
    DoubleClickAt(rows->viewport(), rowCentre(0));
    QVERIFY2(rowText(0).startsWith("隙間色数=20 "), qPrintable(rowText(0)));
    // The total is 3 for the picture and 20 for the gap.
    QCOMPARE(window.edNumColors->text(), QStringLiteral("23"));

    // Kept so that the row can be shown to be the same after the edit that fails.
    const QString gapRow = rowText(0);
    WhenShown(frmOfsDlg, [&] {
      Type(frmOfsDlg->edOffset, "x");
      Click(frmOfsDlg->btnOk);
    });
    DoubleClickAt(rows->viewport(), rowCentre(0));
    QCOMPARE(errorBoxes, QStringList({"'x' は整数ではありません"}));
    QCOMPARE(rowText(0), gapRow);
    QCOMPARE(window.edNumColors->text(), QStringLiteral("23"));
    // A dialog left modal would block the window, so none may remain after the error.
    QVERIFY(window.btnProperty->isEnabled() && !QApplication::activeModalWidget());
  }

  // As the program starts, no dialog exists: the first edit makes the three over the
  // editor's window, and later edits use the same ones.
  void dialogsAreMadeOnFirstEdit() {
    // The dialogs made in initTestCase are removed to get the state before any edit; the frm
    // pointers are expected to be null afterwards.
    DestroyItemDialogs();
    TItemDialogs dialogs;
    TfrmMain window(&dialogs);
    // The owner can be set only now, since the window itself needs dialogs for its construction.
    dialogs.SetOwner(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ItemList->InsertGap();
    QVERIFY(!frmBMP && !frmOfsDlg && !frmTrColor);

    QList<QWidget*> opened;
    for (const char* count : {"5", "6"}) {
      // WhenShown needs a dialog pointer, and none exists before the first edit. This waits for
      // whatever modal window appears and passes it in.
      WhenModal([&opened, count](QWidget* modal) {
        opened << modal;
        if (auto* gapDialog = qobject_cast<TfrmOfsDlg*>(modal)) {
          Type(gapDialog->edOffset, count);
          Click(gapDialog->btnOk);
        }
      });
      Click(window.btnProperty);
    }
    QCOMPARE(opened.size(), 2);
    // The edit was of a gap, yet the other two dialogs must have been made along with the gap's.
    QVERIFY(frmBMP && frmTrColor);
    // Both openings are compared with the one current pointer, so a dialog made anew for the
    // second edit would fail here.
    QCOMPARE(opened.at(0), static_cast<QWidget*>(frmOfsDlg));
    QCOMPARE(opened.at(1), static_cast<QWidget*>(frmOfsDlg));
    QCOMPARE(frmOfsDlg->parentWidget(), &window);
    QCOMPARE(frmBMP->parentWidget(), &window);
    QVERIFY2(QString::fromStdString(RowTextToUtf8(window.ListBox->Text(0))).startsWith(U("隙間色数=6")),
             RowTextToUtf8(window.ListBox->Text(0)).c_str());

    // The other cases use dialogs without an owner.
    DestroyItemDialogs();
    // The dialogs just destroyed were children of the local window and could not have outlived it.
    // The tests that follow and cleanupTestCase work with this new set.
    CreateItemDialogs(nullptr);
  }

 private:
  // Clicks the upper or the lower arrow of the gap dialog's up-down control.
  static void UpDownArrow(bool up) {
    QWidget* arrows = frmOfsDlg->UpDown1;
    // Aims at the middle of the width, three pixels in from the top or bottom edge: the last pixel
    // row is height - 1, so height - 4 mirrors 3. Points near the middle of the height could fall
    // on the wrong arrow.
    ClickAt(arrows, Qt::LeftButton, QPoint(arrows->width() / 2, up ? 3 : arrows->height() - 4));
  }
};

int main(int argc, char** argv) {
  // Has to be constructed before any widget; test comes after it and is therefore destroyed first.
  TApplication app(argc, argv);
  // Must run before initTestCase makes the dialogs, whose font families are compared with the
  // expected fallbacks.
  InstallFontSubstitutions();
  TestItemDialogs test;
  // Returns the number of failed tests, so the process ends with 0 only when all passed.
  return QTest::qExec(&test, argc, argv);
}

#include "ItemDialogsTest.moc"
