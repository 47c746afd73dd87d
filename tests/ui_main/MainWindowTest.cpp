// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window, real widgets offscreen: start state, layout, commands, dialogs,
// drops and the error box.
#include <algorithm>
#include <cstdlib>

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "items/uItms.h"
#include "tests/common/UiDriver.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "toolkit/StatusBar.h"
#include "ui/uMain.h"

namespace {

// Records which items were edited instead of showing the dialogs.
class TRecordingEditor : public TItemEditor {
 public:
  // Notes the base name, "a" for a.bmp, which is the short form that Rows gives too.
  void EditPicture(T256BmpObject& Bmp) override { Edited << QFileInfo(QString::fromStdString(Bmp.FileName)).baseName(); }
  void EditGap(TOfsItemObject&) override { Edited << QStringLiteral("gap"); }
  // Filled in the order of the calls. The one editor serves all the tests, so init empties it.
  QStringList Edited;
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Before each test init builds a new TfrmMain and cleanup deletes it, while the sample pictures
// and the recording editor last for the whole run. The tests fill the list through ItemList or
// through the window's buttons, dialogs and drops, then read back the rows, the status text, the
// counts and the preview. ItemList lives no longer than the window, so it can be used only between
// init and cleanup.
class MainWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  // Handed to each window in init, so it has to outlive them.
  TRecordingEditor Editor;
  // Valid from init to cleanup; frmMain points to the same window in that time.
  TfrmMain* Form = nullptr;
  // Full paths, set once by initTestCase. Pictures a, b and c are written with 3, 2 and 1 colours,
  // and the expected totals are sums of these: a and b together give 5.
  QString PictureA, PictureB, PictureC, WideFile, NoMagicFile;

  // The rows from the top: "free" for the free-entry row, "gap", or a picture's base name.
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < Form->ListBox->Count(); ++i) {
      TItemBaseObject* item = Form->ListBox->Object(i);
      // The free-entry row is known by its address, so it is tested before the cast; what is
      // neither this row nor a picture counts as a gap.
      if (item == ItemList->RestItem) {
        rows << QStringLiteral("free");
      } else if (auto* picture = dynamic_cast<TBmpItemObject*>(item)) {
        rows << QFileInfo(QString::fromStdString(picture->GetFileName())).baseName();
      } else {
        rows << QStringLiteral("gap");
      }
    }
    return rows;
  }

  QString Status() const { return Form->StatusBar->currentMessage(); }

  // A picture goes in above those already there, so {a, b} reads b, a, free from the top.
  void AddPictures(std::initializer_list<QString> Paths) {
    for (const QString& path : Paths) ItemList->AddBmp(path.toStdString());
  }

  // The point is in the viewport's coordinates, so mouse events for it go to the viewport and not
  // to the list box itself.
  QPoint RowCentre(int Row) const {
    return Form->ListBox->visualItemRect(Form->ListBox->item(Row)).center();
  }

 private slots:
  void initTestCase() {
    QVERIFY(Dir.isValid());
    PictureA = uidriver::WritePicture(Dir.path(), "a.bmp", {1, 2, 3});
    PictureB = uidriver::WritePicture(Dir.path(), "b.bmp", {4, 5});
    PictureC = uidriver::WritePicture(Dir.path(), "c.bmp", {6});
    // The header's width is one more than the required 320, so the open and drop tests see this
    // file refused with the message about the width.
    WideFile = uidriver::WritePicture(Dir.path(), "wide.bmp", {1}, [](testbmp::Fields& s) { s.biWidth = 321; });
    // Passes the picture checks, but the preview cannot show a file without "BM".
    NoMagicFile = uidriver::WritePicture(Dir.path(), "nomagic.bmp", {7}, [](testbmp::Fields& s) { s.bfType = 0x5858; });
  }

  void init() {
    // With the recording editor passed in, the settings commands open no modal dialog that would
    // hold up a test.
    Form = new TfrmMain(&Editor);
    frmMain = Form;
    Form->show();
    // Geometry, focus and clicks are tested from here on, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(Form));
    Editor.Edited.clear();
  }

  void cleanup() {
    delete Form;
    frmMain = nullptr;
    // The window has to take the item list with it and leave the pointer null; the next test then
    // begins without rows from this one.
    QVERIFY(ItemList == nullptr);
  }

  void startState() {
    QCOMPARE(Form->windowTitle(), U("起動4ｺﾏｱﾆﾒ作成支援 Mirelu Ver1.10"));
    QCOMPARE(Form->frameGeometry().size(), QSize(597, 452));
    QCOMPARE(Rows(), QStringList{"free"});
    QCOMPARE(Form->ListBox->ItemIndex(), 0);
    // With 0 colours used the free row still offers the full 256.
    QVERIFY(Form->ListBox->item(0)->text().contains(QStringLiteral("256")));
    QCOMPARE(Form->edNumColors->text(), QStringLiteral("0"));
    QCOMPARE(Form->edNumAnimColors->text(), QStringLiteral("0"));
    // The total comes from the items and cannot be typed over, while the animation count is the
    // user's to enter.
    QVERIFY(Form->edNumColors->isReadOnly());
    QVERIFY(!Form->edNumAnimColors->isReadOnly());
    QCOMPARE(Status(), QString());
    // The preview button exists but is hidden. The tests of tab order, of Alt+P and of the preview
    // itself all build on this.
    QVERIFY(!Form->btnPlay->isVisible());
    QVERIFY(Form->DropAccept->Enabled());
    QVERIFY(Form->acceptDrops());
    QVERIFY(!Form->windowIcon().isNull());
  }

  void controlsOnTheButtonPanel_data() {
    QTest::addColumn<QString>("name");
    // Positions are relative to PanelBtn, so they hold whatever the width of the window.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("btnNew") << "btnNew" << QRect(16, 8, 49, 41) << U("新規(&N)");
    QTest::newRow("btnOpen") << "btnOpen" << QRect(64, 8, 49, 41) << U("開く(&O)");
    QTest::newRow("btnSaveAs") << "btnSaveAs" << QRect(112, 8, 49, 41) << U("保存(&A)");
    QTest::newRow("btnUp") << "btnUp" << QRect(8, 56, 161, 25) << U("アイテム上へ(&U)");
    QTest::newRow("btnDown") << "btnDown" << QRect(8, 80, 161, 25) << U("アイテム下へ(&D)");
    QTest::newRow("btnInsert") << "btnInsert" << QRect(8, 112, 161, 25) << U("区切り挿入(&I)");
    QTest::newRow("btnRemove") << "btnRemove" << QRect(8, 136, 161, 25) << U("アイテム削除(&R)");
    QTest::newRow("btnProperty") << "btnProperty" << QRect(8, 168, 161, 25) << U("アイテム設定(&P)");
    QTest::newRow("btnPlay") << "btnPlay" << QRect(8, 200, 161, 25) << U("プレビュー(&P)");
    QTest::newRow("Label1") << "Label1" << QRect(32, 240, 60, 12) << U("総使用色数");
    QTest::newRow("edNumColors") << "edNumColors" << QRect(96, 240, 41, 20) << U("0");
    QTest::newRow("Label2") << "Label2" << QRect(24, 264, 66, 12) << U("ｱﾆﾒｰｼｮﾝ色数");
    QTest::newRow("edNumAnimColors") << "edNumAnimColors" << QRect(96, 264, 41, 20) << U("0");
    // 137 is 96 + 41, so the arrows stand flush against the right edge of edNumAnimColors.
    QTest::newRow("UpDownAnim") << "UpDownAnim" << QRect(137, 264, 15, 20) << QString();
    QTest::newRow("Image") << "Image" << QRect(8, 296, 160, 100) << QString();
  }
  void controlsOnTheButtonPanel() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto* control = Form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), Form->PanelBtn);
    QCOMPARE(control->geometry(), geometry);
    // Read as a property because the table mixes buttons, labels and edits. A control without a
    // text property yields an empty string, which is what the rows for the arrows and the image
    // expect.
    QCOMPARE(control->property("text").toString(), caption);
  }

  void glyphs_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"btnNew", "btnOpen", "btnSaveAs", "btnUp", "btnDown", "btnInsert", "btnRemove",
                             "btnProperty", "btnPlay"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  // Each button shows its 16 x 16 glyph, the bottom-left colour see-through, and a
  // different, greyed picture while disabled.
  void glyphs() {
    QFETCH(QString, name);
    auto* button = Form->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    const QImage normal = button->icon().pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = button->icon().pixmap(16, 16, QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(16, 16));
    QCOMPARE(normal.pixelColor(0, 15).alpha(), 0);
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) opaque += normal.pixelColor(x, y).alpha() == 255;
    // More than 20 of the 256 pixels have to be opaque, so a blank or almost blank glyph fails.
    QVERIFY(opaque > 20);
    QVERIFY(disabled != normal);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QColor c = disabled.pixelColor(x, y);
        // See-through and half see-through pixels are left out, as their stored colour is not what
        // appears on the button.
        if (c.alpha() == 255) QVERIFY2(c.red() == c.green() && c.green() == c.blue(), "disabled glyph is grey");
      }
  }

  void regionsFillTheWindow() {
    // Fixed sizes are taken off first: 19 pixels of status bar at the bottom and 176 of button
    // panel on the right. The list panel gets the rest, and the list lies 6 pixels inside it on
    // every side, hence the 12 off its width and height.
    const int w = Form->width();
    const int h = Form->height();
    QCOMPARE(Form->StatusBar->geometry(), QRect(0, h - 19, w, 19));
    QVERIFY(Form->StatusBar->isSizeGripEnabled());
    QCOMPARE(Form->PanelBtn->geometry(), QRect(w - 176, 0, 176, h - 19));
    QCOMPARE(Form->PanelList->geometry(), QRect(0, 0, w - 176, h - 19));
    QCOMPARE(Form->ListBox->geometry(), QRect(6, 6, w - 176 - 12, h - 19 - 12));
    QCOMPARE(Form->PanelBtn->frameShadow(), QFrame::Sunken);
    QCOMPARE(Form->PanelList->frameShadow(), QFrame::Sunken);
  }

  void resizingGrowsOnlyTheList() {
    const QRect button = Form->btnUp->geometry();
    Form->resize(Form->width() + 100, Form->height() + 50);
    QTRY_COMPARE(Form->PanelBtn->width(), 176);
    QCOMPARE(Form->PanelBtn->x(), Form->width() - 176);
    QCOMPARE(Form->PanelList->width(), Form->width() - 176);
    QCOMPARE(Form->ListBox->height(), Form->height() - 19 - 12);
    QCOMPARE(Form->StatusBar->y(), Form->height() - 19);
    QCOMPARE(Form->btnUp->geometry(), button);
    Form->resize(400, 300);
    // Shrinking is at the list's cost too: 400 - 176 leaves its panel 224 pixels, and the button
    // panel keeps its width.
    QTRY_COMPARE(Form->PanelList->width(), 400 - 176);
    QCOMPARE(Form->PanelBtn->width(), 176);
  }

  // Row texts count columns in bytes: a half-width character must be one cell of
  // the list's font and a full-width one two.
  void listFontLinesUpColumns() {
    const QFontMetrics metrics(Form->ListBox->font());
    QCOMPARE(Form->ListBox->font().pixelSize(), 12);
    QCOMPARE(metrics.horizontalAdvance(U("ｱ")), metrics.horizontalAdvance(QStringLiteral("1")));
    QCOMPARE(metrics.horizontalAdvance(U("色")), 2 * metrics.horizontalAdvance(QStringLiteral("1")));
    // The forms' fonts are the families chosen for the two Gothic names.
    QCOMPARE(Form->font().families(), GothicFallbacks().Proportional);
    QCOMPARE(Form->ListBox->font().families(), GothicFallbacks().Fixed);
    AddPictures({PictureA});
    // The row is exactly as high as the 12 pixel font, with no spacing added.
    QCOMPARE(Form->ListBox->visualItemRect(Form->ListBox->item(0)).height(), 12);
  }

  // The status bar's messages name files, whose names may hold characters the forms'
  // font lacks: those come from other fonts. The bar's own font stays the form's.
  void statusMessagesTakeMissingCharactersFromOtherFonts() {
    const char32_t alef = 0x05D0;  // Hebrew, which the IPA fonts lack
    if (QFontDatabase::families(QFontDatabase::Hebrew).isEmpty()) QSKIP("no installed font has Hebrew");
    QCOMPARE(Form->StatusBar->font().families(), Form->font().families());
    QVERIFY(QFontMetrics(Form->StatusBar->MessageFont()).inFontUcs4(alef));
    // If the forms' font could draw the letter itself, the two pictures below would be alike and
    // the last check would fail without cause.
    if (QFontMetrics(Form->font()).inFontUcs4(alef)) QSKIP("the forms' font has Hebrew itself");
    // Drawn, the letter is the other font's glyph, not the forms' font's empty box.
    const QString name = QStringLiteral("/tmp/") + QString::fromUcs4(&alef, 1) + QStringLiteral(".bmp");
    Form->StatusBar->showMessage(name);
    const QImage withFallback = Form->StatusBar->grab().toImage();
    // The same message is drawn again with the forms' plain font, so the missing letter is what
    // makes the two pictures differ. The font with fallbacks is put back before the comparison.
    Form->StatusBar->SetMessageFont(Form->font());
    const QImage withoutFallback = Form->StatusBar->grab().toImage();
    Form->StatusBar->SetMessageFont(ProportionalGothic12WithFallback());
    Form->StatusBar->clearMessage();
    QVERIFY(withFallback != withoutFallback);
  }

  void tabOrder() {
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Form->ListBox->setFocus();
    QStringList order;
    // Eleven stops make one full round: the eleventh Tab has to bring the focus back to ListBox,
    // which the last check confirms. The hidden btnPlay is not among them.
    for (int i = 0; i < 11; ++i) {
      order << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"ListBox", "btnOpen", "btnSaveAs", "btnInsert", "btnUp", "btnDown",
                                 "btnProperty", "edNumColors", "edNumAnimColors", "btnRemove", "btnNew"}));
    QCOMPARE(QApplication::focusWidget(), Form->ListBox);
  }

  // With pictures b (row 0) and a (row 1) above the free-entry row; the status bar
  // reads "before" until a command writes it.
  void buttons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("edited");
    const QStringList start{"b", "a", "free"};
    const QString before = QStringLiteral("before");
    // New leaves the free row alone and selects it, while the total field goes on showing the 5
    // from before.
    QTest::newRow("new") << "btnNew" << 1 << U("新規作成") << QStringList{"free"} << 0 << "5" << QStringList{};
    // The gap goes to the top although row 1 was selected, becomes the selected row and counts as
    // one colour: 5 + 1 = 6.
    QTest::newRow("insert") << "btnInsert" << 1 << U("隙間を挿入しました。") << QStringList{"gap", "b", "a", "free"}
                            << 0 << "6" << QStringList{};
    // The selection travels with the item, here from row 1 to row 0, so pressing the button again
    // would move the same item.
    QTest::newRow("up") << "btnUp" << 1 << before << QStringList{"a", "b", "free"} << 0 << "5" << QStringList{};
    QTest::newRow("up at the top") << "btnUp" << 0 << before << start << 0 << "5" << QStringList{};
    QTest::newRow("up, none selected") << "btnUp" << -1 << before << start << -1 << "5" << QStringList{};
    QTest::newRow("down") << "btnDown" << 0 << before << QStringList{"a", "b", "free"} << 1 << "5" << QStringList{};
    // The free row takes part in moves like any other: a changes places with it and ends up below,
    // at row 2.
    QTest::newRow("down moves the free row") << "btnDown" << 1 << before << QStringList{"b", "free", "a"} << 2
                                             << "5" << QStringList{};
    QTest::newRow("down at the bottom") << "btnDown" << 2 << before << start << 2 << "5" << QStringList{};
    // Removing b leaves no row selected and takes its 2 colours off the total: 5 - 2 = 3.
    QTest::newRow("remove") << "btnRemove" << 0 << before << QStringList{"a", "free"} << -1 << "3" << QStringList{};
    // The free row can be moved but not removed; the command then changes nothing, the selection
    // included.
    QTest::newRow("remove the free row") << "btnRemove" << 2 << before << start << 2 << "5" << QStringList{};
    QTest::newRow("remove, none selected") << "btnRemove" << -1 << before << start << -1 << "5" << QStringList{};
    QTest::newRow("property") << "btnProperty" << 1 << before << start << 1 << "5" << QStringList{"a"};
    // The free row has no settings, so the editor is not called.
    QTest::newRow("property, free row") << "btnProperty" << 2 << before << start << 2 << "5" << QStringList{};
    QTest::newRow("property, none selected") << "btnProperty" << -1 << before << start << -1 << "5"
                                             << QStringList{};
  }
  void buttons() {
    QFETCH(QString, button);
    QFETCH(int, selected);
    QFETCH(QString, status);
    QFETCH(QStringList, rows);
    QFETCH(int, selectedAfter);
    QFETCH(QString, total);
    QFETCH(QStringList, edited);
    AddPictures({PictureA, PictureB});
    QCOMPARE(Rows(), (QStringList{"b", "a", "free"}));
    Form->Status("before");
    // Set after the pictures are in, so that adding them cannot disturb it; -1 leaves no row
    // selected.
    Form->ListBox->SetItemIndex(selected);
    QTest::mouseClick(Form->findChild<QAbstractButton*>(button), Qt::LeftButton);
    QCOMPARE(Status(), status);
    QCOMPARE(Rows(), rows);
    QCOMPARE(Form->ListBox->ItemIndex(), selectedAfter);
    QCOMPARE(Form->edNumColors->text(), total);
    QCOMPARE(Editor.Edited, edited);
  }

  void newOnAnEmptyList() {
    QTest::mouseClick(Form->btnNew, Qt::LeftButton);
    QCOMPARE(Status(), U("新規作成"));
    QCOMPARE(Rows(), QStringList{"free"});
    QCOMPARE(Form->ListBox->ItemIndex(), 0);
  }

  void altPActsOnTheSettingsButton() {
    AddPictures({PictureA});
    // Shortcuts act only in the active window.
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    // Both captions carry &P, but a hidden button takes no shortcut, so Alt+P is left to
    // btnProperty. The spies tell which of the two was clicked, and the absence of preview.bmp
    // shows that no preview was made.
    QSignalSpy play(Form->btnPlay, &QAbstractButton::clicked);
    QSignalSpy property(Form->btnProperty, &QAbstractButton::clicked);
    QTest::keyClick(Form, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(property.count(), 1);
    QCOMPARE(play.count(), 0);
    QCOMPARE(Editor.Edited, QStringList{"a"});
    QVERIFY(!QFileInfo::exists(QStringLiteral("preview.bmp")));
  }

  void doubleClickEditsTheRow() {
    AddPictures({PictureA, PictureB});
    // Row 1 is a, because b was added later and lies above it.
    QTest::mouseDClick(Form->ListBox->viewport(), Qt::LeftButton, {}, RowCentre(1));
    QCOMPARE(Editor.Edited, QStringList{"a"});
  }

  void userSelectionShowsThePicture() {
    AddPictures({PictureA, PictureB});
    QSignalSpy clicks(Form->ListBox, &TListBox::UserSelected);
    // The colours given to WritePicture begin with 4 for b and with 1 for a, so the first pixel
    // tells which picture is shown.
    QCOMPARE(Form->Image->Picture().pixelColor(0, 0), uidriver::CyclingColor(4));
    QTest::mouseClick(Form->ListBox->viewport(), Qt::LeftButton, {}, RowCentre(1));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(Form->Image->Picture().pixelColor(0, 0), uidriver::CyclingColor(1));
    // Moving with the arrow keys counts as the user's choice just as a click does, so the signal
    // comes a second time.
    QTest::keyClick(Form->ListBox, Qt::Key_Up);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(Form->ListBox->ItemIndex(), 0);
    QCOMPARE(Form->Image->Picture().pixelColor(0, 0), uidriver::CyclingColor(4));
    // Selections the list makes itself are not the user's.
    QTest::mouseClick(Form->btnDown, Qt::LeftButton);
    AddPictures({PictureC});
    QCOMPARE(clicks.count(), 2);
  }

  void dragSelectionShowsThePicture() {
    AddPictures({PictureA, PictureB});
    QWidget* viewport = Form->ListBox->viewport();
    // While the button is held the selection follows the pointer: pressed on row 0 and moved to
    // row 1, it has to end on row 1, with that row's picture shown.
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(0));
    QTest::mouseMove(viewport, RowCentre(1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(1));
    QCOMPARE(Form->ListBox->ItemIndex(), 1);
    QCOMPARE(Form->Image->Picture().pixelColor(0, 0), uidriver::CyclingColor(1));
  }

  void upDownLimits_data() {
    // The count runs from 0 to 254 and does not wrap round: at either end a further step by arrow
    // or key leaves the text as it is.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown");
    QTest::newRow("up arrow at 254") << "254" << "arrow up" << "254";
    QTest::newRow("down arrow at 0") << "0" << "arrow down" << "0";
    QTest::newRow("up arrow to 254") << "253" << "arrow up" << "254";
    QTest::newRow("down arrow to 0") << "1" << "arrow down" << "0";
    QTest::newRow("Up key at 254") << "254" << "key up" << "254";
    QTest::newRow("Down key at 0") << "0" << "key down" << "0";
    QTest::newRow("Up key") << "17" << "key up" << "18";
    QTest::newRow("Down key") << "17" << "key down" << "16";
  }
  void upDownLimits() {
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, shown);
    // The typed digits replace the selected text; without this they would be added to the 0
    // already there.
    Form->edNumAnimColors->selectAll();
    QTest::keyClicks(Form->edNumAnimColors, typed);
    QCOMPARE(Form->edNumAnimColors->text(), typed);
    // In fact a quarter of the height: 20 / 4 = 5, so a click at y 5 meets the middle of the upper
    // arrow and one at 3 * 5 + 1 = 16 the lower.
    const int half = Form->UpDownAnim->height() / 4;
    if (how == "arrow up") QTest::mouseClick(Form->UpDownAnim, Qt::LeftButton, {}, QPoint(7, half));
    if (how == "arrow down") QTest::mouseClick(Form->UpDownAnim, Qt::LeftButton, {}, QPoint(7, 3 * half + 1));
    if (how == "key up") QTest::keyClick(Form->edNumAnimColors, Qt::Key_Up);
    if (how == "key down") QTest::keyClick(Form->edNumAnimColors, Qt::Key_Down);
    QCOMPARE(Form->edNumAnimColors->text(), shown);
    // The arrows take no focus, so a click on them does not draw the keyboard away from another
    // control.
    QCOMPARE(Form->UpDownAnim->focusPolicy(), Qt::NoFocus);
  }

  void open_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::newRow("picture") << "a.bmp" << U("画像を読み込みました。") << QStringList{"a", "b", "free"} << "5";
    // A refused file changes neither the rows nor the total, and the error goes to the status bar.
    QTest::newRow("too wide") << "wide.bmp" << U("Error!!画像の幅が320ドットではありません")
                              << QStringList{"b", "free"} << "2";
    QTest::newRow("no such file") << "missing.bmp" << U("Error!!ファイルを読み込む事ができませんでした")
                                  << QStringList{"b", "free"} << "2";
    // An empty name stands for a dialog closed without a choice, which leaves even the status text
    // alone.
    QTest::newRow("cancelled") << "" << U("before") << QStringList{"b", "free"} << "2";
  }
  void open() {
    QFETCH(QString, file);
    QFETCH(QString, status);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    AddPictures({PictureB});
    Form->Status("before");
    const QString path = file.isEmpty() ? QString() : QDir(Dir.path()).filePath(file);
    bool answered = false;
    // Arranged before the click, since the click does not return while the modal dialog is open.
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, path); });
    QTest::mouseClick(Form->btnOpen, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(Status(), status);
    QCOMPARE(Rows(), rows);
    QCOMPARE(Form->edNumColors->text(), total);
  }

  // The new row, its count and the status text come first; then the preview's
  // error reaches the box.
  void openAFileThePreviewCannotShow() {
    uidriver::TBoxSeen seen;
    // Two modal windows follow one another, so the reader for the box is arranged inside the first
    // call, once the file dialog has its answer.
    uidriver::WhenModal([&](QWidget* modal) {
      uidriver::AnswerFileDialog(modal, NoMagicFile);
      uidriver::WhenModal([&seen](QWidget* box) { uidriver::ReadAndCloseBox(box, seen); }, modal);
    });
    QTest::mouseClick(Form->btnOpen, Qt::LeftButton);
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Title, QStringLiteral("Mirelu"));
    QCOMPARE(seen.Text, U("ビットマップ イメージが有効ではありません"));
    QCOMPARE(Rows(), (QStringList{"nomagic", "free"}));
    QCOMPARE(Form->edNumColors->text(), QStringLiteral("1"));
    QCOMPARE(Status(), U("画像を読み込みました。"));
  }

  void clickingARowWhoseFileIsGone() {
    const QString gone = uidriver::WritePicture(Dir.path(), "gone.bmp", {9});
    AddPictures({gone, PictureA});
    // The item keeps its row when its file is gone. The preview reads the file anew when the row
    // is clicked, and that is what fails.
    QVERIFY(QFile::remove(gone));
    uidriver::TBoxSeen seen;
    uidriver::WhenModal([&seen](QWidget* box) { uidriver::ReadAndCloseBox(box, seen); });
    QTest::mouseClick(Form->ListBox->viewport(), Qt::LeftButton, {}, RowCentre(1));
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Text, U("ﾌｧｲﾙ %1 は開けません").arg(gone));
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    // The error does not undo the click: the row stays selected although its picture cannot be
    // shown.
    QCOMPARE(Form->ListBox->ItemIndex(), 1);
  }

  void save_data() {
    // A name that ends in .bmp, in whatever case, is used as typed. Otherwise .bmp is added behind
    // it, even after another extension, so bild.txt becomes bild.txt.bmp.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "bild" << "bild.bmp";
    QTest::newRow("upper case") << "bild.BMP" << "bild.BMP";
    QTest::newRow("mixed case") << "bild.Bmp" << "bild.Bmp";
    QTest::newRow("other extension") << "bild.txt" << "bild.txt.bmp";
    QTest::newRow("longer extension") << "bild.bmpx" << "bild.bmpx.bmp";
    // Only a dot in the file's own name can begin an extension; the one in a.b does not count.
    QTest::newRow("dot in the folder") << "a.b/bild" << "a.b/bild.bmp";
  }
  void save() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkpath(QStringLiteral("a.b")));
    AddPictures({PictureA});
    Form->edNumAnimColors->setText(QStringLiteral("16"));
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, out.filePath(typed)); });
    QTest::mouseClick(Form->btnSaveAs, Qt::LeftButton);
    QVERIFY(answered);
    const QString path = out.filePath(written);
    QCOMPARE(Status(), path + U("に保存しました。"));
    const std::vector<uint8_t> bytes = testbmp::ReadFile(path.toStdString());
    // 54 bytes of headers, 256 * 4 of palette and 320 * 400 pixels of one byte each: 54 + 1024 +
    // 128000 = 129078.
    QCOMPARE(bytes.size(), size_t(129078));
    // The 16 animation colours entered above are taken off 256. The remaining 240 fits in the
    // field's lowest byte, so one byte is enough to read.
    QCOMPARE(int(bytes[50]), 256 - 16);  // count of important colours
    // Where an extension was added, no file may also be left under the name as typed.
    if (typed != written) QVERIFY(!QFileInfo::exists(out.filePath(typed)) || QFileInfo(out.filePath(typed)).isDir());
  }

  void saveCancelledChangesNothing() {
    QTemporaryDir out;
    AddPictures({PictureA});
    Form->Status("before");
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, QString()); });
    QTest::mouseClick(Form->btnSaveAs, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(Status(), U("before"));
    QVERIFY(QDir(out.path()).isEmpty());
  }

  void saveWithATypedCountThatIsNoNumber() {
    QTemporaryDir out;
    AddPictures({PictureA});
    Form->Status("before");
    Form->edNumAnimColors->selectAll();
    // The field accepts letters. The text is turned into a number only once the file name has been
    // chosen, so the error box comes after the file dialog.
    QTest::keyClicks(Form->edNumAnimColors, QStringLiteral("abc"));
    uidriver::TBoxSeen seen;
    uidriver::WhenModal([&](QWidget* modal) {
      uidriver::AnswerFileDialog(modal, out.filePath(QStringLiteral("bild")));
      uidriver::WhenModal([&seen](QWidget* box) { uidriver::ReadAndCloseBox(box, seen); }, modal);
    });
    QTest::mouseClick(Form->btnSaveAs, Qt::LeftButton);
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Title, QStringLiteral("Mirelu"));
    QCOMPARE(seen.Text, U("'abc' は整数ではありません"));
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Buttons, 1);
    // The bad number stops the command before anything is written, so the status text stays and
    // the folder is still empty.
    QCOMPARE(Status(), U("before"));
    QVERIFY(QDir(out.path()).isEmpty());
    // The window goes on working.
    QTest::mouseClick(Form->btnInsert, Qt::LeftButton);
    QCOMPARE(Status(), U("隙間を挿入しました。"));
  }

  void previewButtonWritesPreviewAndShowsNothing() {
    AddPictures({PictureA});
    Form->Status("before");
    // The button is hidden and out of the mouse's reach, so its click is called directly.
    Form->btnPlay->click();
    QCOMPARE(Status(), U("before"));
    QCOMPARE(testbmp::ReadFile("preview.bmp").size(), size_t(129078));
    // The file lands in the current folder and has to go again, since the test of Alt+P takes its
    // presence as a sign that a preview was made.
    QVERIFY(QFile::remove(QStringLiteral("preview.bmp")));
  }

  void dropOfThreeFiles_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");
    // The bad file is left out and the others still go in. The status bar keeps the message of the
    // last file, so the success of c.bmp covers the error before it.
    QTest::newRow("bad file in the middle") << QStringList{"a.bmp", "wide.bmp", "c.bmp"}
                                            << QStringList{"c", "a", "free"} << U("画像を読み込みました。");
    // The same three files with the bad one last: now its error is the message that stays.
    QTest::newRow("bad file last") << QStringList{"a.bmp", "c.bmp", "wide.bmp"} << QStringList{"c", "a", "free"}
                                   << U("Error!!画像の幅が320ドットではありません");
    QTest::newRow("three pictures") << QStringList{"a.bmp", "b.bmp", "c.bmp"}
                                    << QStringList{"c", "b", "a", "free"} << U("画像を読み込みました。");
  }
  void dropOfThreeFiles() {
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    QStringList paths;
    for (const QString& name : dropped) paths << QDir(Dir.path()).filePath(name);
    QVERIFY(uidriver::DropFiles(Form, paths));
    QCOMPARE(Rows(), QStringList{"free"});  // read later, from the event loop
    QTRY_COMPARE(Rows(), rows);
    QCOMPARE(Status(), status);
    QCOMPARE(Form->ListBox->ItemIndex(), 0);
    // Counts the names that were dropped, not the rows that came of them, so it is 3 even when a
    // file was refused.
    QCOMPARE(Form->DropAccept->Count(), 3);
  }

  void secondDropReplacesTheNames() {
    QVERIFY(uidriver::DropFiles(Form, {PictureA, PictureB}));
    QTRY_COMPARE(Rows(), (QStringList{"b", "a", "free"}));
    QVERIFY(uidriver::DropFiles(Form, {PictureC}));
    QTRY_COMPARE(Rows(), (QStringList{"c", "b", "a", "free"}));
    // The acceptor's names are those of the latest drop only, while the rows of both drops stay in
    // the list.
    QCOMPARE(Form->DropAccept->Files(), std::vector<std::string>{PictureC.toStdString()});
  }

  // The files after one that the preview cannot show are still added; the error
  // box comes once, after the last file, whatever the number of such files.
  void dropOfFilesThePreviewCannotShow_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    // A file the preview cannot show still counts its colours: 3 for a, 1 for nomagic and 2 for b
    // make 6.
    QTest::newRow("one in the middle") << QStringList{"a.bmp", "nomagic.bmp", "b.bmp"}
                                       << QStringList{"b", "nomagic", "a", "free"} << "6";
    // A file dropped twice gets two rows, and its colour counts both times: 1 + 1 + 1 = 3.
    QTest::newRow("two") << QStringList{"nomagic.bmp", "c.bmp", "nomagic.bmp"}
                         << QStringList{"nomagic", "c", "nomagic", "free"} << "3";
  }
  void dropOfFilesThePreviewCannotShow() {
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    QStringList paths;
    for (const QString& name : dropped) paths << QDir(Dir.path()).filePath(name);
    int boxes = 0;
    // Counts the application's error boxes by signal, so that one beyond the box read below would
    // be noticed.
    const QMetaObject::Connection counting =
        connect(Application(), &TApplication::ExceptionShown, this, [&boxes] { ++boxes; });
    uidriver::TBoxSeen seen;
    QStringList rowsWhenShown;
    uidriver::WhenModal([&](QWidget* box) {
      // Taken while the box is still open, to show that the later files were not waiting for it to
      // be closed.
      rowsWhenShown = Rows();
      uidriver::ReadAndCloseBox(box, seen);
    });
    QVERIFY(uidriver::DropFiles(Form, paths));
    QTRY_VERIFY(seen.Shown);
    QCOMPARE(seen.Text, U("ビットマップ イメージが有効ではありません"));
    QCOMPARE(rowsWhenShown, rows);
    QCOMPARE(Rows(), rows);
    QCOMPARE(Form->edNumColors->text(), total);
    QCOMPARE(Status(), U("画像を読み込みました。"));
    // A second box, if there were one, gets 50 milliseconds to appear before the count is read.
    QTest::qWait(50);
    // The lambda refers to a local variable, so the connection has to end before this function
    // does.
    disconnect(counting);
    QCOMPARE(boxes, 1);
    // The acceptor goes on working.
    QVERIFY(uidriver::DropFiles(Form, {PictureB}));
    QTRY_COMPARE(Rows().first(), QStringLiteral("b"));
  }

  // Rows are 12 pixels high, yet underscores and descenders stay inside them and
  // stand out from the row's colour, selected or not.
  void rowsShowUnderscoresAndDescenders_data() {
    QTest::addColumn<bool>("selected");
    QTest::newRow("unselected") << false;
    QTest::newRow("selected") << true;
  }
  void rowsShowUnderscoresAndDescenders() {
    QFETCH(bool, selected);
    // The name puts an underscore between letters that reach below the line: g, y and p before it,
    // j and q after it.
    const QString name = uidriver::WritePicture(Dir.path(), "gyp_jq.bmp", {1});
    AddPictures({name});
    Form->ListBox->SetItemIndex(selected ? 0 : -1);
    const QRect row = Form->ListBox->visualItemRect(Form->ListBox->item(0));
    QCOMPARE(row.height(), 12);
    const QImage shown = Form->ListBox->viewport()->grab().toImage();
    // A line's own colour is the one most of its pixels have (the selection's may
    // shade from line to line); ink is what stands out from it.
    auto inkOnLine = [&](int y, int Left, int Right) {
      QHash<QRgb, int> colours;
      for (int x = row.left(); x <= row.right(); ++x) ++colours[shown.pixel(x, y)];
      // The commonest colour of the line serves as its background, which works as long as the text
      // covers less of the line than the row's own colour.
      const QRgb background = std::max_element(colours.cbegin(), colours.cend()).key();
      int ink = 0;
      // A pixel counts as ink when its grey value is at least 96 of 255 away from the background,
      // so faint smoothing at the edges of letters does not pass for a stroke.
      for (int x = Left; x <= Right; ++x) ink += std::abs(qGray(shown.pixel(x, y)) - qGray(background)) >= 96;
      return ink;
    };
    // The selection's colour is dark, the text on it light.
    QCOMPARE(qGray(shown.pixel(row.right() - 1, row.center().y())) < 128, selected);
    // The row's text is one cell a byte from its left margin; the underscore's cell
    // has a line of ink across most of it on one of the row's last two lines.
    const std::string text = Form->ListBox->Text(0);
    const size_t underscore = text.find('_');
    QVERIFY(underscore != std::string::npos);
    const int cell = QFontMetrics(Form->ListBox->font()).horizontalAdvance(QLatin1Char('0'));
    // The text starts 2 pixels inside the row. With a cell of, say, 6 pixels and the underscore at
    // byte 10, its cell runs from 2 + 60 = 62 to 67, counted from the row's left edge.
    const int left = row.left() + 2 + static_cast<int>(underscore) * cell, right = left + cell - 1;
    QVERIFY2(std::max(inkOnLine(row.bottom() - 1, left, right), inkOnLine(row.bottom(), left, right)) >= cell - 2,
             "the underscore is cut off or faint");
    // The descenders of "gyp" and "jq" reach below the letters' feet.
    QVERIFY2(inkOnLine(row.bottom() - 1, left - 3 * cell, left - 1) > 0, "the descenders are cut off or faint");
    // Two cells to the right of the underscore hold j and q, as the three to its left in the check
    // above hold g, y and p.
    QVERIFY2(inkOnLine(row.bottom() - 1, right + 1, right + 2 * cell) > 0, "the descenders are cut off or faint");
    // The tops of the kanji (色数, 透明色) reach the row's first line.
    QVERIFY2(inkOnLine(row.top(), row.left(), row.right()) > 0, "the tops of the characters are cut off");
  }

  // As the platform's list box, a click below the last row keeps the selection,
  // and the commands go on working on it.
  void clickBelowTheRowsKeepsTheSelection_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
  }
  void clickBelowTheRowsKeepsTheSelection() {
    QFETCH(int, button);
    AddPictures({PictureA, PictureB});
    QTest::mouseClick(Form->ListBox->viewport(), Qt::LeftButton, {}, RowCentre(1));
    QCOMPARE(Form->ListBox->ItemIndex(), 1);
    // Ten pixels above the bottom of the list; the three rows of 12 pixels end far higher, and the
    // next line makes sure that no row lies there.
    const QPoint blank(20, Form->ListBox->viewport()->height() - 10);
    QVERIFY(!Form->ListBox->itemAt(blank));
    QTest::mouseClick(Form->ListBox->viewport(), Qt::MouseButton(button), {}, blank);
    QCOMPARE(Form->ListBox->ItemIndex(), 1);
    // A drag from a row down below the rows leaves the row selected.
    QTest::mousePress(Form->ListBox->viewport(), Qt::LeftButton, {}, RowCentre(0));
    QTest::mouseMove(Form->ListBox->viewport(), blank);
    QTest::mouseRelease(Form->ListBox->viewport(), Qt::LeftButton, {}, blank);
    QCOMPARE(Form->ListBox->ItemIndex(), 0);
    // The command works on row 0, which the drag left selected; that is b, so a and the free row
    // remain.
    QTest::mouseClick(Form->btnRemove, Qt::LeftButton);
    QCOMPARE(Rows(), (QStringList{"a", "free"}));
  }

  // A right click selects the row under it and shows its picture, as a left one.
  void rightClickSelectsAndShowsTheRow() {
    AddPictures({PictureA, PictureB});
    QTest::mouseClick(Form->ListBox->viewport(), Qt::RightButton, {}, RowCentre(1));
    QCOMPARE(Form->ListBox->ItemIndex(), 1);
    // Colour 1 belongs to a. The picture added last, b, was on show before, so the click has to
    // have changed the preview.
    QCOMPARE(Form->Image->Picture().pixelColor(0, 0), uidriver::CyclingColor(1));
  }

  // The file manager hands a drop to the deepest widget under the pointer that takes
  // drops; every control must leave it to the window.
  void controlsLeaveDropsToTheWindow() {
    QStringList taking;
    // The search covers children at every depth. Widgets in a window of their own are left out, as
    // a drop on this window does not reach them.
    for (QWidget* child : Form->findChildren<QWidget*>()) {
      if (child->window() == Form && child->acceptDrops()) taking << child->objectName() + "/" + child->metaObject()->className();
    }
    QCOMPARE(taking, QStringList());
  }

  void enabledTwiceMakesOneAcceptCall() {
    const int before = DragAcceptFilesCallCount();
    Form->DropAccept->SetEnabled(true);
    QCOMPARE(DragAcceptFilesCallCount(), before);
    Form->DropAccept->SetEnabled(false);
    QCOMPARE(DragAcceptFilesCallCount(), before + 1);
    QVERIFY(!uidriver::DropFiles(Form, {PictureA}));
    // With the acceptor off the drop is turned away at once. Pending events are still handled, so
    // that a drop posted all the same would show up in the rows.
    QCoreApplication::processEvents();
    QCOMPARE(Rows(), QStringList{"free"});
  }
};

int RunMainWindowTest(int argc, char** argv) {
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
