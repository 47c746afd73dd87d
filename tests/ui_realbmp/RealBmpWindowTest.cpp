// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The files of real editors through the main window: dropped on it and saved, they
// give the colours that other readers decode from them, and that the window's own
// preview image shows.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "items/uItms.h"
#include "tests/common/AnyPicture.h"
#include "tests/common/RealBmp.h"
#include "tests/common/UiDriver.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "ui/uMain.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The colour value (red in the low byte) of every pixel of a picture Qt reads.
std::function<uint32_t(int, int)> ColoursOf(const QImage& image) {
  return [image](int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return static_cast<uint32_t>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  };
}

}  // namespace

class RealBmpWindowTest : public QObject {
  Q_OBJECT

  TfrmMain* Form = nullptr;

  QString Status() const { return Form->StatusBar->currentMessage(); }

  // Drops the file of a real editor on the window and waits for its status.
  void Drop(const std::string& Name, const QString& Expected) {
    QVERIFY(uidriver::DropFiles(Form, {QString::fromStdString(realbmp::Path(Name, ".bmp"))}));
    QTRY_COMPARE(Status(), Expected);
  }

 private slots:
  void init() {
    Form = new TfrmMain();
    frmMain = Form;
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form));
  }

  void cleanup() {
    delete Form;
    frmMain = nullptr;
  }

  void droppedAndSaved_data() {
    QTest::addColumn<QString>("name");
    for (const std::string& name : realbmp::kLoaded) QTest::newRow(name.c_str()) << QString::fromStdString(name);
  }

  void droppedAndSaved() {
    QFETCH(QString, name);
    Drop(name.toStdString(), U("画像を読み込みました。"));
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("start.bmp"));
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, path); });
    QTest::mouseClick(Form->btnSaveAs, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(Status(), path + U("に保存しました。"));
    const std::vector<uint8_t> saved = testbmp::ReadFile(path.toStdString());
    QCOMPARE(saved.size(), size_t(129078));
    auto savedColours = [&saved](int x, int y) { return testbmp::SavedColourAt(saved, x, y); };

    const QImage expected(QString::fromStdString(realbmp::Path(name.toStdString(), ".expected.png")));
    const QImage shown(QString::fromStdString(realbmp::Path(name.toStdString(), ".bmp")));  // as the preview reads it
    QCOMPARE(expected.size(), QSize(320, 400));
    QCOMPARE(shown.size(), QSize(320, 400));
    for (const QImage* reference : {&expected, &shown}) {
      const realbmp::TDifference difference = realbmp::Compare(savedColours, ColoursOf(*reference));
      QVERIFY2(difference.Count == 0, difference.First.c_str());
    }
  }

  // Pictures as people make them, BMP and PNG: dropped and saved, they give the
  // colours other readers decode, and the preview shows the file's own. The one with
  // a fully transparent entry gets it as its transparent index: the expected picture
  // marks those pixels transparent, and the composite leaves them black.
  void anyPictureDroppedAndSaved_data() {
    QTest::addColumn<QString>("name");
    for (const std::string& name : anypicture::kLoaded) QTest::newRow(name.c_str()) << QString::fromStdString(name);
  }

  void anyPictureDroppedAndSaved() {
    QFETCH(QString, name);
    const std::string file = anypicture::Path(name.toStdString());
    QVERIFY(uidriver::DropFiles(Form, {QString::fromStdString(file)}));
    QTRY_COMPARE(Status(), U("画像を読み込みました。"));
    const auto* row = dynamic_cast<TBmpItemObject*>(Form->ListBox->Object(0));
    QVERIFY(row != nullptr);
    QCOMPARE(row->Bmp->Transparent, name.toStdString() == anypicture::kClearFile ? anypicture::kClearFileIndex : kNoTransparent);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("start.bmp"));
    bool answered = false;
    uidriver::WhenModal([&](QWidget* modal) { answered = uidriver::AnswerFileDialog(modal, path); });
    QTest::mouseClick(Form->btnSaveAs, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(Status(), path + U("に保存しました。"));
    const std::vector<uint8_t> saved = testbmp::ReadFile(path.toStdString());
    QCOMPARE(saved.size(), size_t(129078));
    const QImage expected(QString::fromStdString(anypicture::ExpectedPath(name.toStdString())));
    QCOMPARE(expected.size(), QSize(320, 400));
    const auto expectedColours = [&expected, colours = ColoursOf(expected)](int x, int y) {
      return qAlpha(expected.pixel(x, y)) == 0 ? 0u : colours(x, y);
    };
    const realbmp::TDifference difference =
        realbmp::Compare([&saved](int x, int y) { return testbmp::SavedColourAt(saved, x, y); }, expectedColours);
    QVERIFY2(difference.Count == 0, difference.First.c_str());
    // The preview shows the file's own colours, the clear entry's included.
    const QImage shown = Form->Image->Picture();
    QCOMPARE(shown.size(), QSize(320, 400));
    const realbmp::TDifference previewed = realbmp::Compare(ColoursOf(shown), [&](int x, int y) {
      const uint8_t index = row->Bmp->Pixels[ScreenPixelIndex(x, y)];
      return row->Bmp->Colors[index];
    });
    QVERIFY2(previewed.Count == 0, previewed.First.c_str());
  }

  void fullColourFileIsRefusedWithTheWayToReduceIt() {
    QVERIFY(uidriver::DropFiles(Form, {QString::fromStdString(anypicture::Path(anypicture::kFullColour[1]))}));
    QTRY_COMPARE(Status(), U("Error!!256色を超える画像です。リストの行に colors=256 を付けると減色して読み込みます"));
    QCOMPARE(Form->ListBox->Count(), 1);
  }

  // A file that ends early is added as far as it goes, and the status bar says so.
  void fileThatEndsEarlyIsNamedInTheStatus() {
    QTemporaryDir folder;
    const QString cut = folder.filePath(QStringLiteral("cut.png"));
    QFile whole(QString::fromStdString(anypicture::Path("imagemagick-png8-40.png")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile part(cut);
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write(bytes.left(bytes.size() * 2 / 3));  // a third of the pixel data and IEND missing
    part.close();
    QVERIFY(uidriver::DropFiles(Form, {cut}));
    QTRY_COMPARE(Status(), cut + U(" は途中で終わっています"));
    QCOMPARE(Form->ListBox->Count(), 2);
  }

  void os2FileIsRefused() {
    Drop(realbmp::kOs2, U("Error!!画像がWindows形式のBMPではありません"));
    QCOMPARE(Form->ListBox->Count(), 1);  // the free row only
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  QTemporaryDir workFolder;
  QDir::setCurrent(workFolder.path());
  RealBmpWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "RealBmpWindowTest.moc"
