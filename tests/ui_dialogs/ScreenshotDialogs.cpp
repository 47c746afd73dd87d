// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the three item settings dialogs, filled as for a picture item and a gap
// item, and the dialogs 色数を減らす and 色数を合わせる, to PNG files:
// screenshot_dialogs <output folder>. The picture is a sample
// written into the same folder: bands of colour, so that the picker shows something.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "items/uItms.h"
#include "toolkit/Fonts.h"
#include "tests/common/TestBmp.h"
#include "ui/ItemDialogs.h"
#include "ui/uBmpDlg.h"
#include "ui/uOfsDlg.h"
#include "ui/uFitColoursDlg.h"
#include "ui/uReduceDlg.h"
#include "ui/uTrColor.h"

namespace {

bool Save(QWidget* dialog, const QDir& out, const char* name) {
  const QString path = out.filePath(QString::fromLatin1(name));
  const bool ok = dialog->grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

std::string WriteSample(const QDir& out) {
  testbmp::Fields s;
  for (uint32_t n = 0; n < 256; ++n) s.palette[n] = ((n * 7) & 0xFF) | (((n * 3) & 0xFF) << 8) | ((255 - n) << 16);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 320; ++x) s.pixels[y * 320 + x] = static_cast<uint8_t>((y / 25) * 16 + x / 40);
  const std::string path = out.filePath(QStringLiteral("sample.bmp")).toStdString();
  testbmp::WriteFile(path, testbmp::Build(s));
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  InstallFontSubstitutions();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  CreateItemDialogs(nullptr);
  TItemDialogs dialogs;
  TBmpItemObject picture(WriteSample(out), &dialogs);
  if (!picture.IsValid()) {
    std::fprintf(stderr, "%s\n", picture.Message.c_str());
    return 1;
  }
  TOfsItemObject gap(&dialogs);
  bool ok = true;

  // Each dialog is grabbed while it is open, then closed with Cancel.
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      frmTrColor->ImageMouseMove(100, 50);
      frmTrColor->ImageMouseUp(Qt::LeftButton, Qt::NoModifier, 100, 50);
      ok &= Save(frmTrColor, out, "frmTrColor.png");
      frmTrColor->reject();
    });
    frmBMP->btnPaletteClick();
    frmBMP->chkRU->setChecked(false);
    ok &= Save(frmBMP, out, "frmBMP.png");
    frmBMP->reject();
  });
  picture.Edit();
  QTimer::singleShot(0, [&] {
    ok &= Save(frmOfsDlg, out, "frmOfsDlg.png");
    frmOfsDlg->reject();
  });
  gap.Edit();
  TfrmReduceDlg reduce;
  TPictureSettings settings = kLoadedSettings;
  settings.ColorLimit = 16;
  settings.Dither = true;
  reduce.Show(settings);
  QTimer::singleShot(0, [&] {
    ok &= Save(&reduce, out, "frmReduceDlg.png");
    reduce.reject();
  });
  reduce.exec();
  TfrmFitColoursDlg fitted;
  TColourFit fit;
  fit.Code = TFitCode::Planned;
  fit.Total = 301;
  fit.NewTotal = 256;
  fit.Changes = {{0, "/tmp/clouds_layer.png", 200, 148, kNoColorLimit, 148},
                 {2, "/tmp/sea.bmp", 61, 45, 64, 45},
                 {3, "/tmp/sunset-sky.bmp", 40, 29, kNoColorLimit, 30}};
  fit.SharedTransparent = {"/tmp/sunset-sky.bmp"};
  fitted.Show(fit);
  QTimer::singleShot(0, [&] {
    ok &= Save(&fitted, out, "frmFitColoursDlg.png");
    fitted.reject();
  });
  fitted.exec();
  DestroyItemDialogs();
  return ok ? 0 : 1;
}
