// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window "パレットとアニメーション", real widgets offscreen beside the main window:
// what it shows against the composite, hovering, warnings, following the list,
// playback and exports read back through Qt's own PNG reader.
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "itemlist/Exports.h"
#include "picture/Animation.h"
#include "tests/common/Accessibility.h"
#include "tests/common/UiDriver.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "toolkit/PixelTarget.h"
#include "ui/uMain.h"
#include "ui/uPalette.h"
#include "ui/uFitColoursDlg.h"
#include "ui/uReduceDlg.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Applies the settings a test has set to the item whose dialog is opened.
class TSettingsEditor : public TItemEditor {
 public:
  void EditPicture(T256BmpObject& Bmp) override {
    if (Picture) Picture(Bmp);
  }
  void EditGap(TOfsItemObject& Gap) override {
    if (Gap_) Gap_(Gap);
  }
  std::function<void(T256BmpObject&)> Picture;
  std::function<void(TOfsItemObject&)> Gap_;
};

QColor ColorOf(uint32_t Value) { return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF); }

// Sample points spread over the picture, corners included.
QList<QPoint> SamplePoints() {
  QList<QPoint> points;
  for (int y = 0; y < kBmpHeight; y += 37)
    for (int x = 0; x < kBmpWidth - 1; x += 29) points << QPoint(x, y) << QPoint(x + 1, y + 1);
  points << QPoint(0, 0) << QPoint(319, 0) << QPoint(0, 399) << QPoint(319, 399);
  return points;
}

// What the question and the dialog of 色数を合わせる showed.
struct TFitSeen {
  QString Question;
  QString Total;
  QStringList Changes;  // the dialog's table, a row "row|picture|colours|limit" each
  QStringList Faults;   // controls of the dialog a screen reader cannot tell apart
};

}  // namespace

class PaletteWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  TSettingsEditor Editor;
  TfrmMain* Form = nullptr;
  TfrmPalette* Window = nullptr;
  QString PictureA, PictureB, Big200, Big100;

  QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }

  // What the list composes to now, composed apart from the window.
  std::unique_ptr<T256BmpObject> Reference() const { return ItemList->Compose(); }

  // Opens the window from the main window with F5.
  void OpenWindow() {
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    QTest::keyClick(Form, Qt::Key_F5);
    Window = frmPalette;
    QVERIFY(Window);
    QVERIFY(QTest::qWaitForWindowExposed(Window));
  }

  // Right-clicks a row of the list box and chooses Action in the menu that opens.
  void ChooseFromListMenu(int Row, const QString& Action) {
    bool chosen = false;
    uidriver::WhenPopup([&](QMenu* menu) {
      QAction* action = uidriver::MenuEntry(menu, Action);
      menu->close();
      if (!action) return;
      chosen = true;
      action->trigger();
    });
    QWidget* viewport = Form->ListBox->viewport();
    uidriver::ClickAt(viewport, Qt::RightButton, Form->ListBox->visualItemRect(Form->ListBox->item(Row)).center());
    QTRY_VERIFY(chosen);
  }

  // Rows from the top: a.bmp (transparent 0, 3 entries, animated), a gap of 4
  // (animated), b.bmp (5 entries), the free-entry row (244). Ranges: 253-255,
  // 249-252, 244-248, 0-243.
  void BuildList() {
    ItemList->AddBmp(PictureB.toStdString());
    ItemList->InsertGap();
    Editor.Gap_ = [](TOfsItemObject& gap) {
      gap.NumColors = 4;
      gap.Anim = true;
    };
    ItemList->EditItem();
    ItemList->AddBmp(PictureA.toStdString());
    Editor.Picture = [](T256BmpObject& bmp) {
      bmp.Transparent = 0;
      bmp.Anim = true;
    };
    ItemList->EditItem();
    Editor = TSettingsEditor();
  }

  // The window shows the list as it is now: its rows, every pixel's index, the
  // colour of sampled pixels and of every map cell.
  void CheckShowsTheList() {
    const std::unique_ptr<T256BmpObject> reference = Reference();
    QCOMPARE(static_cast<int>(Window->View().Rows.size()), Form->ListBox->Count());
    QCOMPARE(Window->ListLegend->topLevelItemCount(), Form->ListBox->Count());
    for (int row = 0; row < Form->ListBox->Count(); ++row)
      QCOMPARE(Window->ListLegend->topLevelItem(row)->text(1) + QString(),
               QString::fromStdString(RowTextToUtf8(Form->ListBox->Text(row))).trimmed());
    const QImage& shown = Window->ImageView->Picture();
    QCOMPARE(shown.size(), QSize(kBmpWidth, kBmpHeight));
    for (int y = 0; y < kBmpHeight; ++y)
      for (int x = 0; x < kBmpWidth; ++x)
        if (shown.pixelIndex(x, y) != reference->Pixels[ScreenPixelIndex(x, y)])
          QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
    const QImage picture = Window->ImageView->grab().toImage();
    for (QPoint at : SamplePoints())
      QCOMPARE(picture.pixelColor(at), ColorOf(reference->Colors[reference->Pixels[ScreenPixelIndex(at.x(), at.y())]]));
    const QImage map = Window->PaletteMap->grab().toImage();
    for (int i = 0; i < kPaletteEntries; ++i)
      if (Window->View().Layout.Slots[static_cast<size_t>(i)].Claims <= 1)
        QCOMPARE(map.pixelColor(Window->PaletteMap->CellRect(i).topLeft() + QPoint(5, 5)),
                 ColorOf(reference->Colors[i]));
  }

  QString Warnings() const { return Window->labelWarnings->text(); }

  // Answers the next file dialog with Name in the test folder.
  void AnswerWith(const QString& Name) {
    uidriver::WhenModal([Name](QWidget* modal) { uidriver::AnswerFileDialog(modal, Name); });
  }

 private slots:
  void initTestCase() {
    QVERIFY(Dir.isValid());
    PictureA = uidriver::WritePicture(Dir.path(), "a.bmp", {0, 1, 2, 3, 0, 0, 3});
    PictureB = uidriver::WritePicture(Dir.path(), "b.bmp", {4, 5, 6, 7, 8});
    std::vector<uint8_t> many(200);
    for (int i = 0; i < 200; ++i) many[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    Big200 = uidriver::WritePicture(Dir.path(), "big200.bmp", many);
    many.resize(100);
    Big100 = uidriver::WritePicture(Dir.path(), "big100.bmp", many);
  }

  void init() {
    Form = new TfrmMain(&Editor);
    frmMain = Form;
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form));
    Editor = TSettingsEditor();
  }

  void cleanup() {
    delete Form;  // the palette window goes with it, before the list
    frmMain = nullptr;
    Window = nullptr;
    QVERIFY(frmPalette == nullptr);
  }

  // F5 opens the window, or brings the one that is open to the front.
  void opensWithF5() {
    QVERIFY(frmPalette == nullptr);
    OpenWindow();
    QVERIFY(Window->isVisible());
    QCOMPARE(Window->parentWidget(), Form);
    Window->close();
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    QTest::keyClick(Form->ListBox, Qt::Key_F5);
    QCOMPARE(frmPalette, Window);
    QVERIFY(Window->isVisible());
    QCOMPARE(Form->findChildren<TfrmPalette*>().size(), 1);
  }

  // Answers the next "色数を減らす" dialog with Count and Dither and OK.
  void AnswerReduce(const QString& Count, bool Dither) {
    uidriver::WhenModal([Count, Dither](QWidget* modal) {
      auto* dialog = qobject_cast<TfrmReduceDlg*>(modal);
      if (!dialog) return;
      dialog->edColors->setText(Count);
      dialog->chkDither->setChecked(Dither);
      QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
  }

  // The context menu's 色数を減らす reloads the row reduced, the row and the legend
  // show it, and an empty count brings the file's own colours back.
  void reducesARowFromTheContextMenu() {
    ItemList->AddBmp(Big200.toStdString());
    OpenWindow();
    const std::string before = Form->ListBox->Text(0);
    AnswerReduce(U("16"), true);
    ChooseFromListMenu(0, U("色数を減らす(&C)..."));
    // Each reduction puts a row of its own in the list (the old one goes to the undo
    // history).
    const auto picture = [&] { return dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0)); };
    QVERIFY(picture());
    QTRY_COMPARE(picture()->Bmp->ColorLimit, 16);
    QVERIFY(picture()->Bmp->Dither);
    QVERIFY(picture()->Bmp->NumColors <= 16 && picture()->Bmp->NumColors >= 2);
    QVERIFY(Form->ListBox->Text(0) != before);
    QTRY_COMPARE(Window->ListLegend->topLevelItem(0)->text(2), U("色数 16 (ディザ)"));
    CheckShowsTheList();

    // A count outside 1 to 256 changes nothing and says so.
    AnswerReduce(U("300"), false);
    ChooseFromListMenu(0, U("色数を減らす(&C)..."));
    QTRY_COMPARE(Form->StatusBar->currentMessage(), U("Error!!色数は 1 から 256 までです"));
    QCOMPARE(picture()->Bmp->ColorLimit, 16);

    AnswerReduce(QString(), true);
    ChooseFromListMenu(0, U("色数を減らす(&C)..."));
    QTRY_COMPARE(picture()->Bmp->ColorLimit, kNoColorLimit);
    QVERIFY(!picture()->Bmp->Dither);
    QCOMPARE(picture()->Bmp->NumColors, 200);
    QCOMPARE(Form->ListBox->Text(0), before);
    QTRY_COMPARE(Window->ListLegend->topLevelItem(0)->text(2), QString());
    CheckShowsTheList();

    // Each reduction is one step of the undo history: Ctrl+Z brings the limit back.
    QApplication::setActiveWindow(Form);
    QTRY_COMPARE(QApplication::activeWindow(), Form);
    QTest::keySequence(Form, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QTRY_COMPARE(picture()->Bmp->ColorLimit, 16);
    QVERIFY(picture()->Bmp->Dither);
    QTRY_COMPARE(Window->ListLegend->topLevelItem(0)->text(2), U("色数 16 (ディザ)"));
  }

  // Answers the question about pictures without a limit with Yes, then the fit's
  // dialog with OK or Cancel, recording both in Seen.
  void AnswerFit(TFitSeen& Seen, bool Keep) {
    uidriver::WhenModal([this, &Seen, Keep](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      Seen.Question = box->text();
      uidriver::WhenModal(
          [&Seen, Keep](QWidget* next) {
            auto* dialog = qobject_cast<TfrmFitColoursDlg*>(next);
            if (!dialog) return;
            Seen.Total = dialog->labelTotal->text();
            for (int i = 0; i < dialog->ListChanges->topLevelItemCount(); ++i) {
              const QTreeWidgetItem* item = dialog->ListChanges->topLevelItem(i);
              QStringList cells;
              for (int c = 0; c < dialog->ListChanges->columnCount(); ++c) cells << item->text(c);
              Seen.Changes << cells.join('|');
            }
            Seen.Faults = accessibility::UnnamedControls(dialog);
            QTest::mouseClick(Keep ? static_cast<QWidget*>(dialog->btnOk) : dialog->btnCancel, Qt::LeftButton);
          },
          box);
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
  }

  QStringList RowTexts() const {
    QStringList rows;
    for (int i = 0; i < Form->ListBox->count(); ++i) rows << Form->ListBox->item(i)->text();
    return rows;
  }

  // Over-full, the window offers 色数を合わせる. Pictures without a colour limit are
  // asked about first; the dialog shows each row before and after while the window
  // already shows the fitted list; OK keeps it as one step that Ctrl+Z undoes and
  // Ctrl+Y redoes, Cancel puts the old rows back.
  void fitsAnOverfullList_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
  }
  void fitsAnOverfullList() {
    QFETCH(bool, keep);
    ItemList->AddBmp(Big100.toStdString());
    ItemList->AddBmp(Big200.toStdString());
    OpenWindow();
    QVERIFY(Window->btnFitColours->isVisible());
    QVERIFY2(Warnings().contains(U("256 を 44 色超えています")), qPrintable(Warnings()));
    const QStringList before = RowTexts();
    const QByteArray composedBefore = QByteArray(reinterpret_cast<const char*>(Reference()->Pixels.data()), kPixelCount);

    TFitSeen seen;
    AnswerFit(seen, keep);
    QTest::mouseClick(Window->btnFitColours, Qt::LeftButton);
    QTRY_VERIFY(!seen.Total.isEmpty());
    QVERIFY2(seen.Question.contains(U("色数の設定がない画像の行が 2 行")), qPrintable(seen.Question));
    QCOMPARE(seen.Total, U("色数の合計を 300 から 256 にしました。"));
    // 256 shared as 200 : 100.
    QCOMPARE(seen.Changes, (QStringList{U("1|big200.bmp|200 → 171|なし → 171"), U("2|big100.bmp|100 → 85|なし → 85")}));
    QVERIFY2(seen.Faults.isEmpty(), qPrintable(seen.Faults.join(QStringLiteral("; "))));

    if (!keep) {
      QTRY_COMPARE(RowTexts(), before);
      QVERIFY(Window->btnFitColours->isVisible());
      QVERIFY(!Form->actUndo->isEnabled());
      CheckShowsTheList();
      return;
    }
    QTRY_VERIFY(!Window->btnFitColours->isVisible());
    QCOMPARE(Warnings(), U("このリストに問題はありません。"));
    QCOMPARE(Form->StatusBar->currentMessage(), seen.Total);
    auto* big200 = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0));
    QCOMPARE(big200->Bmp->ColorLimit, 171);
    QTRY_COMPARE(Window->ListLegend->topLevelItem(0)->text(2), U("色数 171"));
    CheckShowsTheList();
    const QStringList after = RowTexts();

    QApplication::setActiveWindow(Form);
    QTRY_COMPARE(QApplication::activeWindow(), Form);
    QCOMPARE(Form->actUndo->text(), U("元に戻す: 色数を合わせる"));
    QTest::keySequence(Form, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(RowTexts(), before);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(Reference()->Pixels.data()), kPixelCount), composedBefore);
    QTRY_VERIFY(Window->btnFitColours->isVisible());
    QTest::keySequence(Form, QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(RowTexts(), after);
    CheckShowsTheList();
  }

  // Pictures that already have a limit shrink without a question; a list that only
  // gaps and animated rows overfill cannot be fitted, and the window says why.
  void fitsWithoutAskingOrSaysWhyNot() {
    ItemList->AddBmp(Big200.toStdString());
    std::unique_ptr<TItemBaseObject> old;
    QCOMPARE(ItemList->ReduceItem(200, false, old), std::string());
    ItemList->InsertGap();
    Editor.Gap_ = [](TOfsItemObject& gap) { gap.NumColors = 100; };
    ItemList->EditItem();
    OpenWindow();
    // No question comes: the dialog is the first modal window.
    QString total;
    uidriver::WhenModal([&total](QWidget* modal) {
      auto* dialog = qobject_cast<TfrmFitColoursDlg*>(modal);
      total = dialog ? dialog->labelTotal->text() : QStringLiteral("not the dialog");
      if (dialog) QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(Window->btnFitColours, Qt::LeftButton);
    QTRY_VERIFY(!total.isEmpty());
    QCOMPARE(total, U("色数の合計を 300 から 256 にしました。"));
    QCOMPARE(dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(1))->Bmp->ColorLimit, 156);

    // Now a gap of 300.
    Form->ListBox->SetItemIndex(0);
    Editor.Gap_ = [](TOfsItemObject& gap) { gap.NumColors = 300; };
    ItemList->EditItem();
    QTRY_VERIFY(Window->btnFitColours->isVisible());
    QString told;
    uidriver::WhenModal([&told](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        told = box->text();
        box->accept();
      }
    });
    QTest::mouseClick(Window->btnFitColours, Qt::LeftButton);
    QTRY_VERIFY(!told.isEmpty());
    QCOMPARE(told, U("隙間とアニメーションする行で色が足りないため、静止画の色数を減らしても 256 色に収まりません。"));
    QCOMPARE(dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(1))->Bmp->ColorLimit, 156);
  }

  // The list box's context menu offers the list commands and the window.
  void opensFromTheContextMenu() {
    ChooseFromListMenu(0, U("区切り挿入(&I)"));
    QCOMPARE(Form->ListBox->Count(), 2);
    QCOMPARE(Form->StatusBar->currentMessage(), U("隙間を挿入しました。"));
    ChooseFromListMenu(0, U("パレットとアニメーション"));
    Window = frmPalette;
    QVERIFY(Window);
    QVERIFY(QTest::qWaitForWindowExposed(Window));
    CheckShowsTheList();
    ChooseFromListMenu(0, U("アイテム削除(&R)"));
    QCOMPARE(Form->ListBox->Count(), 1);
    CheckShowsTheList();
  }

  void showsTheCompositeAndItsPalette() {
    BuildList();
    OpenWindow();
    QCOMPARE(Window->windowTitle(), U("パレットとアニメーション"));
    QVERIFY(Window->isWindow());
    QVERIFY(!Window->isModal());
    CheckShowsTheList();
    const QStringList ranges = {U("253〜255"), U("249〜252"), U("244〜248"), U("0〜243")};
    for (int row = 0; row < 4; ++row) QCOMPARE(Window->ListLegend->topLevelItem(row)->text(0), ranges[row]);
    // The colours are the pictures' own: a.bmp's index 1 went to 253.
    QCOMPARE(ColorOf(Window->ShownColors()[253]), uidriver::CyclingColor(1));
    QCOMPARE(Warnings(), U("ｱﾆﾒｰｼｮﾝ色数は 0 ですが、ｱﾆﾒする行の色数を合わせると 7 です。").prepend(U("・")));
  }

  // Hovering an entry: its pixels as they are, every other pixel dimmed, and the
  // entry's index, colour and row below the picture.
  void hoveringAnEntryHighlightsItsPixels() {
    BuildList();
    OpenWindow();
    const std::unique_ptr<T256BmpObject> reference = Reference();
    const int entry = 254;  // a.bmp's file index 2
    uidriver::MouseMove(Window->PaletteMap, Window->PaletteMap->CellRect(entry).center());
    QTRY_VERIFY(Window->PaletteMap->Highlight().test(entry));
    QCOMPARE(static_cast<int>(Window->PaletteMap->Highlight().count()), 1);
    const QString colour = ColorOf(reference->Colors[entry]).name().toUpper();
    QCOMPARE(Window->labelInfo->text(), U("番号 254　%1　1 行目 a.bmp").arg(colour));

    const QImage picture = Window->ImageView->grab().toImage();
    int highlighted = 0, dimmed = 0;
    for (QPoint at : SamplePoints()) {
      const uint8_t index = reference->Pixels[ScreenPixelIndex(at.x(), at.y())];
      const QColor own = ColorOf(reference->Colors[index]);
      if (index == entry) {
        QCOMPARE(picture.pixelColor(at), own);
        ++highlighted;
      } else {
        QVERIFY2(picture.pixelColor(at) != own, qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        ++dimmed;
      }
    }
    QVERIFY(highlighted > 0 && dimmed > 0);

    // Off the map, everything is drawn as it is again.
    uidriver::MouseMove(Window->labelTiming, QPoint(2, 2));
    QTRY_VERIFY(Window->PaletteMap->Highlight().none());
    const QImage plain = Window->ImageView->grab().toImage();
    for (QPoint at : SamplePoints())
      QCOMPARE(plain.pixelColor(at), ColorOf(reference->Colors[reference->Pixels[ScreenPixelIndex(at.x(), at.y())]]));
  }

  // Hovering a pixel: its place, index and owning row, and its entry framed in the map.
  void hoveringAPixelShowsItsIndexAndOwner() {
    BuildList();
    OpenWindow();
    const std::unique_ptr<T256BmpObject> reference = Reference();
    const QPoint at(5, 7);
    const int index = reference->Pixels[ScreenPixelIndex(at.x(), at.y())];
    QVERIFY(index >= 244 && index <= 248);  // b.bmp shows through a.bmp's transparent pixels here
    uidriver::MouseMove(Window->ImageView, at);
    QTRY_VERIFY(Window->PaletteMap->Highlight().test(static_cast<size_t>(index)));
    QCOMPARE(Window->labelInfo->text(),
             U("画素 (5, 7)　番号 %1　%2　3 行目 b.bmp")
                 .arg(index)
                 .arg(ColorOf(reference->Colors[static_cast<size_t>(index)]).name().toUpper()));
  }

  // Hovering a row of the legend: the entries the row holds.
  void hoveringALegendRowHighlightsItsEntries() {
    BuildList();
    OpenWindow();
    QTreeWidget* legend = Window->ListLegend;
    // On the row's range, which a narrow legend shows too.
    const QRect row = legend->visualItemRect(legend->topLevelItem(1));
    uidriver::MouseMove(legend->viewport(), QPoint(row.left() + 8, row.center().y()));
    TEntrySet gap;
    for (int i = 249; i <= 252; ++i) gap.set(static_cast<size_t>(i));
    QTRY_COMPARE(Window->PaletteMap->Highlight(), gap);
    QCOMPARE(Window->labelInfo->text(), U("2 行目 隙間: 249〜252　(4 個の番号を持っています)"));
    uidriver::MouseMove(Window->labelTiming, QPoint(2, 2));
    QTRY_VERIFY(Window->PaletteMap->Highlight().none());
  }

  void warnings_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("matches") << "list"
                             << "7" << U("このリストに問題はありません。");
    QTest::newRow("count differs") << "list"
                                   << "3" << U("・ｱﾆﾒｰｼｮﾝ色数は 3 ですが、ｱﾆﾒする行の色数を合わせると 7 です。");
    QTest::newRow("not a number") << "list"
                                  << "x" << U("・ｱﾆﾒｰｼｮﾝ色数の「x」は整数ではありません。このままでは保存できません。");
    QTest::newRow("over-full") << "overfull"
                               << "0"
                               << U("・色数の合計が 300 で、256 を 44 色超えています。"
                                    "44 個のパレット番号を複数の行が使っています (地図の斜線)。");
    QTest::newRow("refused") << "refused"
                             << "0"
                             << U("・色数が負の行があり、ほかの行の範囲がずれています。"
                                  "90 個のパレット番号を複数の行が使っています (地図の斜線)。<br>"
                                  "・2 行目の「big100.bmp」はパレットに入りきらないため、描かれていません。");
  }
  void warnings() {
    QFETCH(QString, setup);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    if (setup == "list") {
      BuildList();
    } else if (setup == "overfull") {
      ItemList->AddBmp(Big100.toStdString());
      ItemList->AddBmp(Big200.toStdString());
    } else {
      // The free row takes 246 entries; a 100-colour picture no longer fits.
      ItemList->AddBmp(Big100.toStdString());
      ItemList->InsertGap();
      Editor.Gap_ = [](TOfsItemObject& gap) { gap.NumColors = -90; };
      ItemList->EditItem();
    }
    OpenWindow();
    uidriver::Type(Form->edNumAnimColors, typed);
    QCOMPARE(Warnings(), expected);
  }

  // Over-full: shared entries are hatched and counted; the first animated entry is
  // marked; the free-entry row's entries carry a ring.
  void mapMarks() {
    ItemList->AddBmp(Big100.toStdString());
    ItemList->AddBmp(Big200.toStdString());
    Form->edNumAnimColors->setText(QStringLiteral("16"));
    OpenWindow();
    const QImage map = Window->PaletteMap->grab().toImage();
    auto differs = [&map](int index) {
      const QRect cell = frmPalette->PaletteMap->CellRect(index);
      const QColor fill = map.pixelColor(cell.topLeft() + QPoint(5, 5));
      int other = 0;
      for (int y = cell.top() + 3; y < cell.bottom() - 2; ++y)
        for (int x = cell.left() + 3; x < cell.right() - 2; ++x) other += map.pixelColor(x, y) != fill;
      return other;
    };
    QCOMPARE(Window->View().Layout.Slots[230].Claims, 2);
    QVERIFY(differs(230) > 20);  // hatch lines and the count
    QVERIFY(differs(100) == 0);  // one owner, no mark
    QCOMPARE(Window->PaletteMap->FirstAnim(), 240);
    const QRect first = Window->PaletteMap->CellRect(240);
    QCOMPARE(map.pixelColor(first.left() + 1, first.bottom() - 2), QColor(Qt::white));  // the bar
    QCOMPARE(map.pixelColor(first.left() + 2, first.top() + 2), QColor(Qt::white));     // the triangle

    // A list of one small picture: the free row's black entries carry a white ring.
    ItemList->NewList();
    ItemList->AddBmp(PictureB.toStdString());
    const QImage plain = Window->PaletteMap->grab().toImage();
    const QRect free = Window->PaletteMap->CellRect(10);
    QCOMPARE(plain.pixelColor(free.center() + QPoint(3, 0)), QColor(Qt::white));
    QCOMPARE(plain.pixelColor(free.topLeft() + QPoint(5, 5)), QColor(Qt::black));
    QCOMPARE(Window->PaletteMap->FirstAnim(), 240);
  }

  // Every command that changes the list, and the animation count, shows at once.
  void followsTheList() {
    OpenWindow();
    CheckShowsTheList();
    ItemList->AddBmp(PictureB.toStdString());  // add
    CheckShowsTheList();
    ItemList->AddBmp(PictureA.toStdString());
    CheckShowsTheList();
    QCOMPARE(Window->ListLegend->topLevelItem(0)->text(0), U("252〜255"));
    Editor.Picture = [](T256BmpObject& bmp) { bmp.Transparent = 0; };  // edit
    ItemList->EditItem();
    CheckShowsTheList();
    QCOMPARE(Window->ListLegend->topLevelItem(0)->text(0), U("253〜255"));
    Form->ListBox->SetItemIndex(1);
    Form->btnUp->click();  // move
    CheckShowsTheList();
    QCOMPARE(Window->ListLegend->topLevelItem(0)->text(0), U("251〜255"));
    Form->ListBox->SetItemIndex(0);
    Form->btnRemove->click();  // remove
    CheckShowsTheList();
    QCOMPARE(Window->ListLegend->topLevelItem(0)->text(0), U("253〜255"));
    Form->btnInsert->click();  // insert a gap
    CheckShowsTheList();
    QCOMPARE(Window->ListLegend->topLevelItem(0)->text(0), U("255"));
    Form->btnNew->click();
    CheckShowsTheList();
    QVERIFY(!Window->btnExportPng->isEnabled());

    // The animation count: typed, and stepped by the arrows.
    uidriver::Type(Form->edNumAnimColors, QStringLiteral("16"));
    QCOMPARE(Window->PaletteMap->FirstAnim(), 240);
    const int half = Form->UpDownAnim->height() / 4;
    QTest::mouseClick(Form->UpDownAnim, Qt::LeftButton, {}, QPoint(7, half));
    QCOMPARE(Form->edNumAnimColors->text(), QStringLiteral("17"));
    QCOMPARE(Window->PaletteMap->FirstAnim(), 239);
    QVERIFY(Window->labelKey->text().contains(U("239 番から上")));
  }

  // A closed window catches up with the list when it is shown again.
  void catchesUpWhenShownAgain() {
    OpenWindow();
    Window->chkCycle->click();
    Window->btnPlay->click();
    QVERIFY(Window->Playing());
    Window->close();
    QVERIFY(!Window->Playing());
    QVERIFY(!Window->CycleTimer->isActive());
    BuildList();
    OpenWindow();
    CheckShowsTheList();
  }

  // Steps of the frames in the chosen order, each frame pixel-doubled.
  void frameSteps() {
    BuildList();
    OpenWindow();
    const std::unique_ptr<T256BmpObject> reference = Reference();
    QVERIFY(!Window->btnStep->isEnabled());
    Window->chkFrames->click();
    QVERIFY(Window->btnStep->isEnabled());
    QCOMPARE(Window->ShownFrame(), 0);  // the composite until played or stepped

    auto checkFrame = [&](int32_t bit) {
      QCOMPARE(Window->ShownFrame(), bit);
      const QImage& shown = Window->ImageView->Picture();
      QCOMPARE(shown.size(), QSize(160, 200));
      QCOMPARE(Window->ImageView->Scale(), 2);
      const TFrame frame = ExtractFrame(*reference, bit);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
          if (shown.pixelIndex(x, y) != frame[static_cast<size_t>(y * 160 + x)]) QFAIL("frame pixel differs");
      const QImage drawn = Window->ImageView->grab().toImage();
      for (QPoint cell : {QPoint(0, 0), QPoint(37, 101), QPoint(159, 199)}) {
        const QColor colour = ColorOf(reference->Colors[frame[static_cast<size_t>(cell.y() * 160 + cell.x())]]);
        for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
          QCOMPARE(drawn.pixelColor(cell * 2 + d), colour);
      }
    };
    for (int32_t bit : {1, 2, 4, 8, 1}) {
      Window->btnStep->click();
      checkFrame(bit);
    }
    QVERIFY(Window->labelPosition->text().contains(U("ビット 1")));

    uidriver::Type(Window->edFrameOrder, QStringLiteral("8 4"));
    for (int32_t bit : {4, 8, 4}) {
      Window->btnStep->click();
      checkFrame(bit);
    }
    // Typed a key at a time: "1" and "1, " are orders, "1, 3" is not and leaves "1".
    uidriver::Type(Window->edFrameOrder, QStringLiteral("1, 3"));
    QVERIFY(Window->StatusBar->currentMessage().contains(U("1, 2, 4, 8")));
    Window->btnStep->click();
    checkFrame(1);

    Window->btnStop->click();
    QCOMPARE(Window->ShownFrame(), 0);
    QCOMPARE(Window->ImageView->Picture().size(), QSize(320, 400));
    QCOMPARE(Window->ImageView->Scale(), 1);
  }

  // Steps of the palette cycling: the top N entries rotate, in either direction.
  void cycleSteps() {
    BuildList();
    Form->edNumAnimColors->setText(QStringLiteral("7"));
    OpenWindow();
    const std::unique_ptr<T256BmpObject> reference = Reference();
    Window->chkCycle->click();
    for (int64_t step : {1, 2, 3}) {
      Window->btnStep->click();
      QCOMPARE(Window->CycleStep(), step);
      QVERIFY(Window->ShownColors() == CyclePalette(reference->Colors, 7, step));
    }
    // The map and the picture draw with the cycled colours.
    const QImage map = Window->PaletteMap->grab().toImage();
    for (int i : {0, 248, 249, 252, 255})
      QCOMPARE(map.pixelColor(Window->PaletteMap->CellRect(i).topLeft() + QPoint(5, 5)),
               ColorOf(Window->ShownColors()[i]));
    QVERIFY(Window->ShownColors()[249] != reference->Colors[249]);
    QCOMPARE(Window->ImageView->Picture().colorTable().value(252), ColorOf(Window->ShownColors()[252]).rgb());

    Window->cbCycleDirection->setCurrentIndex(1);
    Window->btnStep->click();
    QCOMPARE(Window->CycleStep(), 2);
    QVERIFY(Window->ShownColors() == CyclePalette(reference->Colors, 7, 2));

    Window->btnStop->click();
    QVERIFY(Window->ShownColors() == reference->Colors);
  }

  // What the window has put on the screen, in the screen's pixels.
  static QImage OnScreen(QWidget* Widget) {
    return Widget->window()->screen()->grabWindow(Widget->window()->winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
  }

  // The pixels where the screen's picture differs from the shown picture drawn with
  // the shown colours, and where the screen's map cells differ from their colours;
  // at a pixel ratio of 1 the whole map is compared with the map drawn afresh. At a
  // fractional ratio a screen pixel may show any picture pixel it overlaps.
  int StaleOnScreen() const {
    const qreal ratio = Window->devicePixelRatioF();
    const QImage screen = OnScreen(Window->ImageView);
    const QImage& shown = Window->ImageView->Picture();
    const int scale = Window->ImageView->Scale();
    const auto colourAt = [&](int X, int Y) {
      return ColorOf(Window->ShownColors()[static_cast<size_t>(shown.pixelIndex(X, Y))]).rgb();
    };
    int stale = 0;
    // The picture pixels a screen pixel's span [From, From + 1) overlaps, of Count.
    const auto covered = [&](int From, qreal Origin, int Count) {
      const int first = static_cast<int>(std::floor((From - Origin) / ratio / scale));
      const int last = static_cast<int>(std::ceil((From + 1 - Origin) / ratio / scale)) - 1;
      return std::pair(std::clamp(first, 0, Count - 1), std::clamp(last, 0, Count - 1));
    };
    const QPointF viewOrigin = QPointF(Window->ImageView->mapTo(Window, QPoint(0, 0))) * ratio;
    const QRect visible = Window->ImageView->visibleRegion().boundingRect();
    const QRect onScreen((visible.topLeft() + Window->ImageView->mapTo(Window, QPoint(0, 0))) * ratio,
                         visible.size() * ratio);
    // Whole screen pixels inside the visible part; at a fractional ratio the edges split pixels.
    const QRect inside = onScreen.adjusted(1, 1, -1, -1) & screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) {
        const auto [left, right] = covered(x, viewOrigin.x(), shown.width());
        const auto [top, bottom] = covered(y, viewOrigin.y(), shown.height());
        bool matches = false;
        for (int py = top; py <= bottom && !matches; ++py)
          for (int px = left; px <= right && !matches; ++px) matches = screen.pixel(x, y) == colourAt(px, py);
        if (!matches) ++stale;
      }

    TPaletteMap* const map = Window->PaletteMap;
    const QPoint mapOrigin = map->mapTo(Window, QPoint(0, 0));
    if (ratio == 1) {
      const QRect mapVisible = map->visibleRegion().boundingRect();
      const QImage fresh = map->grab(mapVisible).toImage().convertToFormat(QImage::Format_RGB32);
      const QImage mapOnScreen = screen.copy(mapVisible.translated(mapOrigin));
      for (int y = 0; y < mapOnScreen.height(); ++y)
        for (int x = 0; x < mapOnScreen.width(); ++x)
          if (mapOnScreen.pixel(x, y) != fresh.pixel(x, y)) ++stale;
      return stale;
    }
    // A point of every visible cell that nothing is drawn over: its lower right,
    // inside the outline, clear of the ring at its centre and of the marker at its top left.
    for (int i = 0; i < kPaletteEntries; ++i) {
      const QPoint at = map->CellRect(i).bottomRight() - QPoint(4, 4);
      if (!map->visibleRegion().contains(at)) continue;
      const QPoint pixel = ((QPointF(at + mapOrigin) + QPointF(0.5, 0.5)) * ratio).toPoint();
      if (screen.pixel(pixel) != ColorOf(Window->ShownColors()[static_cast<size_t>(i)]).rgb()) ++stale;
    }
    return stale;
  }

  // Playing redraws only what changes: after every step, every frame switch and
  // rotation of colours and the way back to the composite, the screen shows what a
  // fresh drawing shows. The animated picture's pixels lie in one corner and differ
  // between the frames there, so that most of the picture stays as it was.
  void stepsLeaveNoStalePixels() {
    ItemList->AddBmp(uidriver::WritePicture(Dir.path(), "plain.bmp", {4}).toStdString());
    const QString spot = uidriver::WritePicture(Dir.path(), "spot.bmp", {0}, [](testbmp::Fields& fields) {
      for (int y = 300; y < 340; ++y)
        for (int x = 20; x < 80; ++x)
          fields.pixels[static_cast<size_t>(x + (399 - y) * 320)] = static_cast<uint8_t>(1 + (x + 3 * y) % 5);
      for (uint32_t n = 1; n <= 5; ++n) fields.palette[n] = n * 0x33 | (255 - n * 0x33) << 8 | 0x80 << 16;
    });
    ItemList->AddBmp(spot.toStdString());
    Editor.Picture = [](T256BmpObject& bmp) {
      bmp.Transparent = 0;
      bmp.Anim = true;
    };
    ItemList->EditItem();
    Editor = TSettingsEditor();
    Form->edNumAnimColors->setText(QStringLiteral("5"));
    OpenWindow();
    QTRY_COMPARE(StaleOnScreen(), 0);
    Window->chkFrames->click();
    Window->chkCycle->click();
    for (int step = 0; step < 6; ++step) {
      Window->btnStep->click();
      QTRY_COMPARE(StaleOnScreen(), 0);
    }
    QCOMPARE(Window->ImageView->Scale(), TfrmPalette::kFrameScale);
    Window->btnStop->click();
    QCOMPARE(Window->ImageView->Scale(), 1);
    QTRY_COMPARE(StaleOnScreen(), 0);
  }

  // The views write pixels straight into what their painter paints on only where
  // whole pixels lead there: a scale and an offset of whole pixels, no clip or
  // opacity of the painter's own, 32 bits a pixel.
  void pixelTargetFollowsThePainter_data() {
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<QRect>("mapped");  // where the logical (1, 1, 100, 2) lands; null for no target
    QTest::addColumn<int>("ratio");
    const auto row = [](const char* Name, QImage::Format Format, QTransform Transform, QRect Mapped, int Ratio = 1,
                        bool Clipped = false, qreal Opacity = 1) {
      QTest::newRow(Name) << Format << Transform << Clipped << Opacity << Mapped << Ratio;
    };
    const QImage::Format rgb = QImage::Format_RGB32;
    row("as it is", rgb, QTransform(), QRect(1, 1, 39, 2));
    row("premultiplied", QImage::Format_ARGB32_Premultiplied, QTransform(), QRect(1, 1, 39, 2));
    row("moved", rgb, QTransform::fromTranslate(3, 4), QRect(4, 5, 36, 2));
    row("doubled and moved", rgb, QTransform(2, 0, 0, 2, 6, 8), QRect(8, 10, 32, 4), 2);
    row("half a pixel along", rgb, QTransform::fromTranslate(0.5, 0), QRect());
    row("one and a half", rgb, QTransform::fromScale(1.5, 1.5), QRect());
    row("stretched", rgb, QTransform::fromScale(2, 1), QRect());
    row("turned", rgb, QTransform().rotate(90), QRect());
    row("clipped", rgb, QTransform(), QRect(), 1, true);
    row("translucent", rgb, QTransform(), QRect(), 1, false, 0.5);
    row("16 bits a pixel", QImage::Format_RGB16, QTransform(), QRect());
  }

  void pixelTargetFollowsThePainter() {
    QFETCH(QImage::Format, format);
    QFETCH(QTransform, transform);
    QFETCH(bool, clipped);
    QFETCH(qreal, opacity);
    QFETCH(QRect, mapped);
    QFETCH(int, ratio);
    QImage image(40, 30, format);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setTransform(transform);
    if (clipped) painter.setClipRect(0, 0, 10, 10);
    painter.setOpacity(opacity);
    const std::optional<TPixelTarget> target = PixelTargetOf(painter);
    QCOMPARE(target.has_value(), !mapped.isNull());
    if (!target) return;
    QCOMPARE(target->Ratio, ratio);
    QCOMPARE(target->Map(QRegion(1, 1, 100, 2)), QRegion(mapped));
    // The target is the image's own pixels: what is written there is in the image.
    target->Row(7)[5] = qRgb(1, 2, 3);
    painter.end();
    QCOMPARE(image.pixel(5, 7), qRgb(1, 2, 3));
  }

  // Playing runs the timers at the chosen intervals; pause stops them.
  void playAndPause() {
    BuildList();
    Form->edNumAnimColors->setText(QStringLiteral("7"));
    OpenWindow();
    QVERIFY(!Window->btnPlay->isEnabled());
    Window->chkFrames->click();
    Window->chkCycle->click();
    Window->spFrameInterval->setValue(TfrmPalette::kMinInterval);
    Window->spCycleInterval->setValue(TfrmPalette::kMinInterval);
    Window->btnPlay->click();
    QCOMPARE(Window->btnPlay->text(), U("一時停止(&P)"));
    QCOMPARE(Window->FrameTimer->interval(), TfrmPalette::kMinInterval);
    QVERIFY(Window->FrameTimer->isActive());
    QCOMPARE(Window->ShownFrame(), 1);  // the first frame at once
    QTRY_VERIFY(Window->CycleStep() >= 3);
    QTRY_VERIFY(Window->ShownFrame() == 4);
    Window->btnPlay->click();
    QCOMPARE(Window->btnPlay->text(), U("再生(&P)"));
    QVERIFY(!Window->FrameTimer->isActive());
    QVERIFY(!Window->CycleTimer->isActive());
    const int64_t paused = Window->CycleStep();
    QTest::qWait(3 * TfrmPalette::kMinInterval);
    QCOMPARE(Window->CycleStep(), paused);
    QVERIFY(Window->labelTiming->text().contains(U("実機")));
  }

  // The composite as an indexed PNG: Qt's reader gives back its indices and palette.
  void exportsTheCompositeAsPng() {
    BuildList();
    OpenWindow();
    const std::unique_ptr<T256BmpObject> reference = Reference();
    AnswerWith(Path("start"));
    Window->btnExportPng->click();
    const QString file = Path("start.png");
    QCOMPARE(Window->StatusBar->currentMessage(), file + U("に保存しました。"));
    QImage read(file);
    QCOMPARE(read.format(), QImage::Format_Indexed8);
    QCOMPARE(read.size(), QSize(320, 400));
    QCOMPARE(read.colorCount(), 256);
    for (int i = 0; i < 256; ++i) QCOMPARE(read.color(i), ColorOf(reference->Colors[i]).rgb());
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 320; ++x)
        if (read.pixelIndex(x, y) != reference->Pixels[ScreenPixelIndex(x, y)]) QFAIL("index differs");
  }

  void exportsTheFramesAsPng() {
    BuildList();
    OpenWindow();
    const std::unique_ptr<T256BmpObject> reference = Reference();
    AnswerWith(Path("frame.png"));
    Window->btnExportFrames->click();
    for (int32_t bit : kFrameBits) {
      QImage read(Path("frame") + QStringLiteral("-%1.png").arg(bit));
      QCOMPARE(read.format(), QImage::Format_Indexed8);
      QCOMPARE(read.size(), QSize(160, 200));
      for (int i = 0; i < 256; ++i) QCOMPARE(read.color(i), ColorOf(reference->Colors[i]).rgb());
      const TFrame frame = ExtractFrame(*reference, bit);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
          if (read.pixelIndex(x, y) != frame[static_cast<size_t>(y * 160 + x)]) QFAIL("index differs");
    }
    QVERIFY(!QFile::exists(Path("frame.png")));

    // Frames already there are replaced only when the user agrees.
    const QByteArray before = [&] {
      QFile file(Path("frame-2.png"));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ItemList->NewList();
    ItemList->AddBmp(PictureA.toStdString());
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
      uidriver::WhenModal([this, answer](QWidget* modal) {
        QWidget* dialog = modal;
        uidriver::AnswerFileDialog(modal, Path("frame"));
        uidriver::WhenModal(
            [answer](QWidget* box) {
              auto* question = qobject_cast<QMessageBox*>(box);
              QVERIFY(question);
              QVERIFY(question->text().contains(QStringLiteral("frame-8.png")));
              question->button(answer)->click();
            },
            dialog);
      });
      Window->btnExportFrames->click();
      QFile file(Path("frame-2.png"));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll() == before, answer == QMessageBox::No);
    }
  }

  // An export that would replace one of the list's own pictures, here through a link
  // named like a frame, asks first; No keeps the picture and writes no frame.
  void exportOverAListPictureAsksFirst() {
    const QString own = uidriver::WritePicture(Dir.path(), "own.bmp", {1, 2, 3});
    QVERIFY(QFile::link(own, Path("shot-4.png")));
    ItemList->AddBmp(own.toStdString());
    ItemList->InsertGap();  // the picture is row 2
    OpenWindow();
    auto bytes = [](const QString& path) {
      QFile file(path);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray picture = bytes(own);
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
      QString asked;
      uidriver::WhenModal([this, answer, &asked](QWidget* dialog) {
        uidriver::AnswerFileDialog(dialog, Path("shot"));
        // First the question every frame already there asks, then the one about the picture.
        uidriver::WhenModal(
            [answer, &asked](QWidget* existing) {
              uidriver::WhenModal(
                  [answer, &asked](QWidget* box) {
                    auto* question = qobject_cast<QMessageBox*>(box);
                    QVERIFY(question);
                    asked = question->text();
                    question->button(answer)->click();
                  },
                  existing);
              qobject_cast<QMessageBox*>(existing)->button(QMessageBox::Yes)->click();
            },
            dialog);
      });
      Window->btnExportFrames->click();
      QVERIFY(asked.contains(U("リストの画像です")));
      QVERIFY(asked.contains(Path("shot-4.png") + U(" (2 行目の画像)")));
      QCOMPARE(bytes(own) == picture, answer == QMessageBox::No);
      QCOMPARE(QFile::exists(Path("shot-1.png")), answer == QMessageBox::Yes);
    }
    QVERIFY(QFileInfo(Path("shot-4.png")).isSymLink());
    QVERIFY(bytes(own).startsWith("\x89PNG"));
  }

  // The palette as a GIMP palette: 256 entries in index order, comments naming the rows.
  void exportsTheGimpPalette() {
    BuildList();
    Form->edNumAnimColors->setText(QStringLiteral("7"));
    OpenWindow();
    const std::unique_ptr<T256BmpObject> reference = Reference();
    AnswerWith(Path("colours"));
    Window->btnExportGpl->click();
    QFile file(Path("colours.gpl"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("GIMP Palette"));
    QVERIFY(lines.contains(U("# ｱﾆﾒｰｼｮﾝ色数 7: 249-255")));
    QVERIFY(lines.contains(U("# 3 行目 244-248 b.bmp: ") + Window->View().Rows[2].Text.c_str()));
    int entry = 0;
    for (const QString& line : lines.mid(1)) {
      if (line.startsWith('#') || line.startsWith(QStringLiteral("Name:")) ||
          line.startsWith(QStringLiteral("Columns:")))
        continue;
      const QStringList fields = line.simplified().split(' ');
      QVERIFY(fields.size() >= 4);
      const QColor colour = ColorOf(reference->Colors[entry]);
      QCOMPARE(QColor(fields[0].toInt(), fields[1].toInt(), fields[2].toInt()), colour);
      QCOMPARE(fields[3].toInt(), entry);
      ++entry;
    }
    QCOMPARE(entry, 256);
  }

  // ---------------------------------------------------------------- fitting the screen

  // The window opens inside the screen's free area, and it can be made small: every
  // pane scrolls, so the exports stay within reach.
  void fitsTheScreen() {
    BuildList();
    OpenWindow();
    const QRect available = Window->screen()->availableGeometry();
    QVERIFY2(available.contains(Window->frameGeometry()),
             qPrintable(QStringLiteral("%1 outside %2").arg(QVariant(Window->frameGeometry()).toString(),
                                                              QVariant(available).toString())));
    const QSize least = Window->minimumSizeHint().expandedTo(Window->minimumSize());
    QVERIFY2(least.width() <= 800 && least.height() <= 500,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    Window->resize(800, 500);
    QTRY_COMPARE(Window->size(), QSize(800, 500));
    auto* rightPane = qobject_cast<QScrollArea*>(Window->Panes->widget(2));
    QVERIFY(rightPane);
    rightPane->ensureWidgetVisible(Window->btnExportGpl);
    const QRect button(Window->btnExportGpl->mapTo(Window, QPoint(0, 0)), Window->btnExportGpl->size());
    QVERIFY2(Window->rect().contains(button.center()), "the exports cannot be reached");
    QVERIFY(Window->Panes->widget(0)->width() < kBmpWidth);  // the picture's pane scrolls
  }

  // ---------------------------------------------------------------- keyboard and screen readers

  void everyControlIsNamed() {
    BuildList();
    OpenWindow();
    for (QWidget* window : {static_cast<QWidget*>(Form), static_cast<QWidget*>(Window)}) {
      const QStringList faults = accessibility::UnnamedControls(window);
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
    const QStringList names = accessibility::ControlNames(Window);
    for (const char* expected : {"edFrameOrder: コマの順番", "spFrameInterval: コマの間隔", "spCycleInterval: 回転の間隔",
                                 "PaletteMap: パレットの地図", "ImageView: 合成した画像"})
      QVERIFY2(names.contains(U(expected)), expected);
    const QStringList mainNames = accessibility::ControlNames(Form);
    for (const char* expected : {"ListBox: アイテムのリスト", "edNumColors: 総使用色数", "edNumAnimColors: ｱﾆﾒｰｼｮﾝ色数"})
      QVERIFY2(mainNames.contains(U(expected)), expected);
  }

  // Alt and a letter work the window's buttons; Esc closes it, from any control.
  void keysOfTheWindow() {
    BuildList();
    Form->edNumAnimColors->setText(QStringLiteral("7"));
    OpenWindow();
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window));
    QTest::keyClick(Window, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(Window->chkCycle->isChecked());  // a mnemonic clicks as a click animates
    QTest::keyClick(Window, Qt::Key_T, Qt::AltModifier);
    QTRY_COMPARE(Window->CycleStep(), 1);
    QTest::keyClick(Window, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(Window->CycleStep(), 0);
    QTest::keyClick(Window, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(Window->chkFrames->isChecked());
    QTest::keyClick(Window, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(Window->Playing());
    QTest::keyClick(Window, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(!Window->Playing());
    for (QWidget* focus : {static_cast<QWidget*>(Window->edFrameOrder), static_cast<QWidget*>(Window->spCycleInterval),
                           static_cast<QWidget*>(Window->PaletteMap)}) {
      if (!Window->isVisible()) Form->ShowPaletteWindow();
      Window->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(Window));
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY2(!Window->isVisible(), qPrintable(focus->objectName()));
    }
  }

  // The arrow keys walk the map; each entry shows and announces what hovering shows.
  void mapWalkedWithTheArrowKeys() {
    BuildList();
    OpenWindow();
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window));
    uidriver::MouseMove(Window->PaletteMap, Window->PaletteMap->CellRect(17).center());
    QTRY_VERIFY(Window->PaletteMap->Highlight()[17]);
    const QString hovered = Window->labelInfo->text();
    uidriver::MouseMove(Window->labelTiming, QPoint(2, 2));
    QTRY_VERIFY(Window->labelInfo->text() != hovered);

    Window->PaletteMap->setFocus(Qt::TabFocusReason);
    QCOMPARE(Window->PaletteMap->Current(), 0);
    QTest::keyClick(Window->PaletteMap, Qt::Key_Right);
    QTest::keyClick(Window->PaletteMap, Qt::Key_Down);
    QCOMPARE(Window->PaletteMap->Current(), 17);
    QVERIFY(Window->PaletteMap->Highlight()[17]);
    QCOMPARE(Window->labelInfo->text(), hovered);
    QCOMPARE(Window->PaletteMap->accessibleDescription(), hovered);
    // The edges hold.
    QTest::keyClick(Window->PaletteMap, Qt::Key_Home);
    QTest::keyClick(Window->PaletteMap, Qt::Key_Left);
    QCOMPARE(Window->PaletteMap->Current(), 16);
    for (int i = 0; i < 20; ++i) QTest::keyClick(Window->PaletteMap, Qt::Key_Down);
    QCOMPARE(Window->PaletteMap->Current(), 240);
    QTest::keyClick(Window->PaletteMap, Qt::Key_End);
    QCOMPARE(Window->PaletteMap->Current(), 255);
    QVERIFY(Window->labelInfo->text().contains(U("番号 255")));
  }

  // ---------------------------------------------------------------- smaller points

  // With a count that is not a number the key says so; nothing rotates and the
  // rotation counter stays where it is.
  void countThatIsNotANumber() {
    BuildList();
    Form->edNumAnimColors->setText(QStringLiteral("x7"));
    OpenWindow();
    QVERIFY2(Window->labelKey->text().contains(U("ｱﾆﾒｰｼｮﾝ色数「x7」は数ではない")), qPrintable(Window->labelKey->text()));
    Window->chkCycle->click();
    Window->btnStep->click();
    Window->btnStep->click();
    QCOMPARE(Window->CycleStep(), 0);
    QVERIFY(Window->ShownColors() == Reference()->Colors);
    Form->edNumAnimColors->setText(QStringLiteral("0"));
    Window->btnStep->click();
    QCOMPARE(Window->CycleStep(), 0);
    Form->edNumAnimColors->setText(QStringLiteral("7"));
    QVERIFY(Window->labelKey->text().contains(U("249 番から上")));
    Window->btnStep->click();
    QCOMPARE(Window->CycleStep(), 1);
  }

  // 停止 has something to stop only once playback or a step has begun.
  void stopOnlyOnceStarted() {
    BuildList();
    OpenWindow();
    QVERIFY(!Window->btnStop->isEnabled());
    Window->chkFrames->click();
    QVERIFY(!Window->btnStop->isEnabled());
    Window->btnPlay->click();
    QVERIFY(Window->btnStop->isEnabled());
    Window->btnStop->click();
    QVERIFY(!Window->btnStop->isEnabled());
    QVERIFY(!Window->Playing());
    Window->btnStep->click();
    QVERIFY(Window->btnStop->isEnabled());
  }

  // The frame's label says where in every 2 x 2 cell of the screen its pixel lies
  // (file rows count from the bottom, so bit 1's pixels are on odd screen rows).
  void frameLabelNamesItsPlace() {
    BuildList();
    OpenWindow();
    Window->chkFrames->click();
    const QStringList expected = {U("ビット 1: 左下"), U("ビット 2: 左上"), U("ビット 4: 右下"), U("ビット 8: 右上")};
    for (const QString& label : expected) {
      Window->btnStep->click();
      QVERIFY2(Window->labelPosition->text().contains(label), qPrintable(Window->labelPosition->text()));
    }
  }

  // A row whose range runs past 255 shows both pieces.
  void wrappingRangeInTheLegend() {
    ItemList->AddBmp(Big200.toStdString());
    ItemList->AddBmp(Big100.toStdString());
    OpenWindow();
    QStringList ranges;
    for (int row = 0; row < Window->ListLegend->topLevelItemCount(); ++row)
      ranges << Window->ListLegend->topLevelItem(row)->text(0);
    const QRegularExpression wrapped(U("^(\\d+)〜255, 0〜(\\d+)$"));
    const QStringList pieces = ranges.filter(wrapped);
    QVERIFY2(pieces.size() == 1, qPrintable(ranges.join(QStringLiteral(" | "))));
    const QRegularExpressionMatch match = wrapped.match(pieces.first());
    QCOMPARE(256 - match.captured(1).toInt() + match.captured(2).toInt() + 1, 200);  // big200's entries
  }

  // Each export asks under its own title; the map is exported as the composer does.
  void exportDialogTitlesAndTheMap() {
    BuildList();
    OpenWindow();
    QStringList titles;
    const auto answer = [&](const QString& Name) {
      uidriver::WhenModal([&titles, Name](QWidget* modal) {
        titles << modal->windowTitle();
        uidriver::AnswerFileDialog(modal, Name);
      });
    };
    answer(Path("titled"));
    Window->btnExportPng->click();
    answer(Path("titled-frames"));
    Window->btnExportFrames->click();
    answer(Path("titled"));
    Window->btnExportGpl->click();
    answer(Path("map"));
    Window->btnExportMap->click();
    QCOMPARE(titles.size(), 4);
    QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), 4);
    QCOMPARE(Window->StatusBar->currentMessage(), Path("map.png") + U("に保存しました。"));
    QFile written(Path("map.png"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const TExportFile composer = PaletteMapExport(*Reference(), "unused");
    QVERIFY(written.readAll() == QByteArray(reinterpret_cast<const char*>(composer.Bytes.data()),
                                            static_cast<qsizetype>(composer.Bytes.size())));
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  PaletteWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "PaletteWindowTest.moc"
