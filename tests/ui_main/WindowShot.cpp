// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with a list opened as the program opens its argument, rendered
// offscreen to a PNG; and, given the screen's picture of the same window's inside
// from another system (Windows, under Wine), the two compared where the font engine
// cannot make them differ:
//   window_shot LIST OUT.png [OTHER.bmp]
// The window fits its outer size, so its inside is as large as the system's frame
// leaves it: here it is given the other picture's size, and the controls then stand
// where they stand there. The other picture must show the same composite preview
// pixel for pixel, something in each of the list's rows and nothing below them,
// and something in both count boxes. Prints each difference and exits with 1 when
// there is one.
#include <QImage>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "toolkit/Application.h"
#include "toolkit/FileName.h"
#include "toolkit/Fonts.h"
#include "ui/uMain.h"

namespace {

// Whether anything is drawn in Area (in the window): whether it is not of one colour.
bool Inked(const QImage& Shot, const QRect& Area) {
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x)
      if (Shot.pixel(x, y) != Shot.pixel(Area.topLeft())) return true;
  return false;
}

QRect InWindow(const QWidget& Window, const QWidget& Widget) {
  return QRect(Widget.mapTo(&Window, QPoint(0, 0)), Widget.size());
}

int Difference(const char* What) {
  std::fprintf(stderr, "window_shot: %s\n", What);
  return 1;
}

// The differences between this system's picture and the other's.
int Compare(const TfrmMain& Form, const QImage& Own, const QImage& Other) {
  int differences = 0;
  const QRect preview = InWindow(Form, *Form.Image);
  if (Own.copy(preview) != Other.copy(preview)) differences += Difference("the previews differ");
  // Rows: each row of the list has something drawn in its band in both pictures
  // (however its glyphs come out), and below the last row nothing is drawn in either.
  const QListWidget& list = *Form.ListBox;
  const QRect rows = InWindow(Form, *list.viewport());
  bool sameRows = list.count() > 0;
  int end = rows.top();
  for (int row = 0; row < list.count(); ++row) {
    const QRect band = list.visualItemRect(list.item(row)).translated(rows.topLeft()).intersected(rows);
    sameRows = sameRows && Inked(Own, band) && Inked(Other, band);
    end = std::max(end, band.bottom() + 1);
  }
  const QRect below(rows.left(), end, rows.width(), rows.bottom() + 1 - end);
  if (below.height() > 0) sameRows = sameRows && !Inked(Own, below) && !Inked(Other, below);
  if (!sameRows) differences += Difference("the list's rows differ");
  for (const QWidget* count : {static_cast<const QWidget*>(Form.edNumColors), static_cast<const QWidget*>(Form.edNumAnimColors)}) {
    const QRect inside = InWindow(Form, *count).adjusted(3, 3, -3, -3);
    if (Inked(Own, inside) != Inked(Other, inside))
      differences += Difference("a count box is empty in one picture only");
  }
  return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s LIST OUT.png [OTHER.bmp]\n", argv[0]);
    return 2;
  }
  InstallFontSubstitutions();
  TfrmMain form;
  frmMain = &form;
  form.show();
  form.OpenArguments({CoreFileName(QString::fromLocal8Bit(argv[1]))});
  QImage other;
  if (argc == 4 && !other.load(QString::fromLocal8Bit(argv[3]))) return Difference("the other picture could not be read");
  int result = 0;
  QTimer::singleShot(300, [&] {
    if (!other.isNull()) form.resize(other.size());
    const QImage own = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!own.save(QString::fromLocal8Bit(argv[2]))) result = Difference("the picture could not be written");
    if (!other.isNull()) result |= Compare(form, own, other.convertToFormat(QImage::Format_RGB32));
    application.exit(result);
  });
  return application.exec();
}
