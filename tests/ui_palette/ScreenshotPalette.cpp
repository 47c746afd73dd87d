// Renders the window "パレットとアニメーション" to PNG files, for a list of two
// pictures and a gap, and for an over-full variant of it with a third picture:
//   screenshot_palette <out.png> <overfull.png>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/common/TestBmp.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "ui/uMain.h"
#include "ui/uPalette.h"

namespace {

// A picture of Colors entries in bands from Top (index 1) to Bottom; with a Radius,
// only a disc round (Cx, Cy) is banded and index 0 lies around it.
std::string WritePicture(const char* name, int colors, QColor top, QColor bottom, int cx = 0, int cy = 0,
                         int radius = 0) {
  testbmp::Fields fields;
  for (int n = 1; n < colors; ++n) {
    const double t = colors > 2 ? double(n - 1) / (colors - 2) : 0;
    const auto mix = [t](int a, int b) { return static_cast<uint32_t>(std::lround(a + (b - a) * t)) & 0xFF; };
    fields.palette[n] = mix(top.blue(), bottom.blue()) | mix(top.green(), bottom.green()) << 8 |
                        mix(top.red(), bottom.red()) << 16;
  }
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 320; ++x) {
      const int dx = x - cx, dy = y - cy;
      const bool inside = radius == 0 || dx * dx + dy * dy < radius * radius;
      const int top = radius == 0 ? 0 : cy - radius, height = radius == 0 ? 400 : 2 * radius;
      const int band = 1 + ((y - top) * (colors - 1)) / height;
      fields.pixels[x + (399 - y) * 320] = static_cast<uint8_t>(inside ? std::clamp(band, 1, colors - 1) : 0);
    }
  testbmp::WriteFile(name, testbmp::Build(fields));
  return name;
}

// Sets the settings of the row a picture was just added as.
class TSettings : public TItemEditor {
 public:
  void EditPicture(T256BmpObject& Bmp) override {
    Bmp.Transparent = Transparent;
    Bmp.Anim = Anim;
    Bmp.ShowMask = Mask;
  }
  void EditGap(TOfsItemObject& Gap) override {
    Gap.NumColors = GapColors;
    Gap.Anim = Anim;
  }
  int32_t Transparent = 256, Mask = 15, GapColors = 1;
  bool Anim = false;
};

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <out.png> <overfull.png>\n", argv[0]);
    return 2;
  }
  InstallFontSubstitutions();
  const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString overfull = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
  // The pictures lie in a folder of their own, named without it, as the rows show them.
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  TSettings settings;
  TfrmMain form(&settings);
  frmMain = &form;

  // The sky and sea below, still; a gap of 8 animated entries; the sun on top,
  // animated and see-through around its disc.
  ItemList->AddBmp(WritePicture("sea.bmp", 60, QColor(250, 170, 90), QColor(10, 30, 90)));
  ItemList->InsertGap();
  settings.GapColors = 8;
  settings.Anim = true;
  ItemList->EditItem();
  ItemList->AddBmp(WritePicture("sun.bmp", 40, QColor(255, 250, 170), QColor(240, 70, 20), 190, 170, 70));
  settings.Transparent = 0;
  ItemList->EditItem();
  form.edNumAnimColors->setText(QStringLiteral("47"));

  TfrmPalette window(*ItemList, *form.edNumAnimColors, &form);
  frmPalette = &window;
  window.show();
  int result = 0;
  QTimer::singleShot(100, [&] {
    window.PaletteMap->SetHighlight({});
    if (!window.grab().save(out)) result = 1;
    // Over-full: a third picture of 200 colours on top, painting one pixel of four.
    ItemList->AddBmp(WritePicture("clouds.bmp", 201, QColor(255, 255, 255), QColor(120, 150, 220)));
    settings.Transparent = 256;
    settings.Mask = 1;
    settings.Anim = false;
    ItemList->EditItem();
    QTimer::singleShot(100, [&] {
      if (!window.grab().save(overfull)) result = 1;
      application.exit(result);
    });
  });
  const int exitCode = application.exec();
  frmPalette = nullptr;
  frmMain = nullptr;
  return exitCode;
}
