// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample list of the palette window's screenshots and of its playback measure:
// the sky and sea below, still; a gap of 8 animated entries; the sun on top,
// animated and see-through around its disc. Header-only.
#include <QColor>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/common/TestBmp.h"
#include "ui/uMain.h"
#include "ui/uPalette.h"

namespace samplelist {

// A picture of Colors entries in bands from Top (index 1) to Bottom; with a Radius,
// only a disc round (Cx, Cy) is banded and index 0 lies around it.
inline std::string WritePicture(const char* name, int colors, QColor top, QColor bottom, int cx = 0, int cy = 0,
                                int radius = 0) {
  testbmp::Fields fields;
  for (int n = 1; n < colors; ++n) {
    const double t = colors > 2 ? double(n - 1) / (colors - 2) : 0;
    const auto mix = [t](int a, int b) { return static_cast<uint32_t>(std::lround(a + (b - a) * t)) & 0xFF; };
    fields.palette[n] =
        mix(top.blue(), bottom.blue()) | mix(top.green(), bottom.green()) << 8 | mix(top.red(), bottom.red()) << 16;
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

// Writes the pictures into the current folder and builds the list in Form, whose
// item editor is Settings; the animation count matches the animated rows.
inline void Build(TfrmMain& Form, TSettings& Settings) {
  ItemList->AddBmp(WritePicture("sea.bmp", 60, QColor(250, 170, 90), QColor(10, 30, 90)));
  ItemList->InsertGap();
  Settings.GapColors = 8;
  Settings.Anim = true;
  ItemList->EditItem();
  ItemList->AddBmp(WritePicture("sun.bmp", 40, QColor(255, 250, 170), QColor(240, 70, 20), 190, 170, 70));
  Settings.Transparent = 0;
  ItemList->EditItem();
  Form.edNumAnimColors->setText(QStringLiteral("47"));
}

// The main window with the sample list, its pictures in a fresh folder made the
// current one, and the palette window open. Make it once the application exists.
class TSampleWindows {
 public:
  TSampleWindows() : Form(&Settings) {
    frmMain = &Form;
    Build(Form, Settings);
    Form.ShowPaletteWindow();
  }
  ~TSampleWindows() { frmMain = nullptr; }

  TfrmPalette& Palette() const { return *frmPalette; }

 private:
  // Made in the order written: the folder, then the windows in it.
  QTemporaryDir Folder;
  const bool InFolder = QDir::setCurrent(Folder.path());

 public:
  TSettings Settings;
  TfrmMain Form;
};

}  // namespace samplelist
