// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the window "パレットとアニメーション" to PNG files, for a list of two
// pictures and a gap, and for an over-full variant of it with a third picture; with a
// third file, the over-full window once more at 800 x 500, its panes scrolled:
//   screenshot_palette <out.png> <overfull.png> [small.png]
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "tests/ui_palette/SampleList.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <out.png> <overfull.png> [small.png]\n", argv[0]);
    return 2;
  }
  InstallFontSubstitutions();
  const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString overfull = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
  const QString small = argc == 4 ? QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath() : QString();
  // The pictures lie in a folder of their own, named without it, as the rows show them.
  samplelist::TSampleWindows windows;
  TfrmPalette& window = windows.Palette();
  samplelist::TSettings& settings = windows.Settings;
  int result = 0;
  QTimer::singleShot(100, [&] {
    if (!window.grab().save(out)) result = 1;
    // Over-full: a third picture of 200 colours on top, painting one pixel of four.
    ItemList->AddBmp(samplelist::WritePicture("clouds.bmp", 201, QColor(255, 255, 255), QColor(120, 150, 220)));
    settings.Transparent = 256;
    settings.Mask = 1;
    settings.Anim = false;
    ItemList->EditItem();
    QTimer::singleShot(100, [&] {
      if (!window.grab().save(overfull)) result = 1;
      if (small.isEmpty()) {
        application.exit(result);
        return;
      }
      window.resize(800, 500);
      QTimer::singleShot(100, [&] {
        if (!window.grab().save(small)) result = 1;
        application.exit(result);
      });
    });
  });
  return application.exec();
}
