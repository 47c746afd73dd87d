// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with a list opened as the program opens its argument, rendered
// offscreen to a PNG; and, given the screen's picture of the same window from another
// system (Windows, under Wine), the two compared where the font engine cannot make
// them differ:
//   window_shot LIST OUT.png [OTHER.bmp]
// The other picture must be as large, show the same composite preview pixel for
// pixel, the list's rows on the same lines and something in both count boxes.
// Prints each difference and exits with 1 when there is one.
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <string>

#include "toolkit/Application.h"
#include "toolkit/FileName.h"
#include "toolkit/Fonts.h"
#include "ui/uMain.h"

namespace {

// The lines of Area (in the window) whose pixels are not all of the colour of the
// area's first pixel, as runs [first, last].
QList<QPair<int, int>> InkedLines(const QImage& Shot, const QRect& Area) {
  QList<QPair<int, int>> runs;
  const QRgb ground = Shot.pixel(Area.topLeft());
  for (int y = Area.top(); y <= Area.bottom(); ++y) {
    bool ink = false;
    for (int x = Area.left(); x <= Area.right() && !ink; ++x) ink = Shot.pixel(x, y) != ground;
    if (!ink) continue;
    if (!runs.isEmpty() && runs.last().second == y - 1) runs.last().second = y;
    else runs.append({y, y});
  }
  return runs;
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
  if (Other.size() != Own.size()) return Difference("the windows are not of the same size");
  int differences = 0;
  const QRect preview = InWindow(Form, *Form.Image);
  if (Own.copy(preview) != Other.copy(preview)) differences += Difference("the previews differ");
  // Rows: the lines that hold text, each row's band a line or two apart at most.
  const QRect rows = InWindow(Form, *Form.ListBox->viewport());
  const QList<QPair<int, int>> ownRows = InkedLines(Own, rows), otherRows = InkedLines(Other, rows);
  bool sameRows = ownRows.size() == otherRows.size() && !ownRows.isEmpty();
  for (qsizetype i = 0; sameRows && i < ownRows.size(); ++i)
    sameRows = std::abs(ownRows[i].first - otherRows[i].first) <= 2 && std::abs(ownRows[i].second - otherRows[i].second) <= 2;
  if (!sameRows) differences += Difference("the list's rows lie on other lines");
  for (const QWidget* count : {static_cast<const QWidget*>(Form.edNumColors), static_cast<const QWidget*>(Form.edNumAnimColors)}) {
    const QRect inside = InWindow(Form, *count).adjusted(3, 3, -3, -3);
    if (InkedLines(Own, inside).isEmpty() != InkedLines(Other, inside).isEmpty())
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
  int result = 0;
  QTimer::singleShot(300, [&] {
    const QImage own = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!own.save(QString::fromLocal8Bit(argv[2]))) result = Difference("the picture could not be written");
    if (argc == 4) {
      const QImage other(QString::fromLocal8Bit(argv[3]));
      if (other.isNull()) result = Difference("the other picture could not be read");
      else result |= Compare(form, own, other.convertToFormat(QImage::Format_RGB32));
    }
    application.exit(result);
  });
  return application.exec();
}
