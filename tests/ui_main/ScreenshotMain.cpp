// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the main window offscreen to PNG files in a folder:
//   screenshot_main <folder>
// main.png: two pictures with long names (underscores, descenders) and a gap;
// menu.png: the same with the list box's context menu open on the second row;
// dialog.png: the Japanese open dialog in the pictures' folder;
// status.png: a list whose picture is missing deep in a long folder: the status bar
// keeps the reason and shortens the path.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "tests/common/TestBmp.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "ui/uMain.h"

namespace {

// A picture of horizontal colour bands over a diagonal stripe, using Colors entries.
std::string WriteBands(const QString& folder, const char* name, int colors, uint8_t red, uint8_t blue) {
  testbmp::Fields fields;
  for (int n = 0; n < 256; ++n) {
    const uint32_t r = static_cast<uint32_t>(red * n / colors) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(255 * n / colors) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(blue * n / colors) & 0xFF;
    fields.palette[n] = b | (g << 8) | (r << 16);
  }
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool stripe = ((x + y) / 20) % 4 == 0;
      fields.pixels[x + (399 - y) * 320] = static_cast<uint8_t>(stripe ? colors - 1 : (y * (colors - 1)) / 400);
    }
  }
  const std::string path = QDir(folder).filePath(QString::fromLatin1(name)).toStdString();
  testbmp::WriteFile(path, testbmp::Build(fields));
  return path;
}

// The window with Popup drawn over it where it stands on the screen.
QPixmap WithPopup(QWidget& window, QWidget& popup) {
  QPixmap shot = window.grab();
  QPainter painter(&shot);
  painter.drawPixmap(window.mapFromGlobal(popup.mapToGlobal(QPoint(0, 0))), popup.grab());
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  InstallFontSubstitutions();
  QTemporaryDir folder;
  TfrmMain form;
  frmMain = &form;
  form.show();
  ItemList->AddBmp(WriteBands(folder.path(), "gyp_sunset_background_layer.bmp", 40, 255, 60));
  form.btnInsertClick();  // through the window, so that the menu offers to undo it
  form.Status(ItemList->AddBmp(WriteBands(folder.path(), "quay_jetty_sprite_up.bmp", 24, 20, 255)));

  bool saved = true;
  QMenu menu(&form);
  QTimer::singleShot(100, [&] {
    saved &= form.grab().save(out.filePath(QStringLiteral("main.png")));
    form.BuildListMenu(menu);
    const QRect row = form.ListBox->visualItemRect(form.ListBox->item(1));
    menu.popup(form.ListBox->viewport()->mapToGlobal(row.center()));
  });
  QTimer::singleShot(300, [&] {
    saved &= WithPopup(form, menu).save(out.filePath(QStringLiteral("menu.png")));
    menu.close();
    form.OpenDialog()->setDirectory(folder.path());
    form.OpenDialog()->show();
  });
  QTimer::singleShot(800, [&] {
    saved &= form.OpenDialog()->grab().save(out.filePath(QStringLiteral("dialog.png")));
    form.OpenDialog()->hide();
    const QString list = QDir(folder.path()).filePath(QStringLiteral("missing.txt"));
    QFile file(list);
    saved &= file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("gap 4\ngap 2\npicture %1/photographs/holiday-2026/seaside/evening/missing-picture.bmp\n")
                   .arg(folder.path())
                   .toUtf8());
    file.close();
    form.OpenFiles({list.toStdString()}, true);
  });
  QTimer::singleShot(1000, [&] {
    saved &= form.grab().save(out.filePath(QStringLiteral("status.png")));
    application.exit(saved ? 0 : 1);
  });
  return application.exec();
}
