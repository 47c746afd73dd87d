// Renders the main window with two pictures and a gap to a PNG file:
//   screenshot_main <out.png>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "tests/common/TestBmp.h"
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

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
    return 2;
  }
  InstallFontSubstitutions();
  QTemporaryDir folder;
  TfrmMain form;
  frmMain = &form;
  form.show();
  ItemList->AddBmp(WriteBands(folder.path(), "sunset.bmp", 40, 255, 60));
  form.Status(ItemList->InsertGap());
  form.Status(ItemList->AddBmp(WriteBands(folder.path(), "sea.bmp", 24, 20, 255)));
  QTimer::singleShot(100, [&] {
    const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]));
    application.exit(saved ? 0 : 1);
  });
  return application.exec();
}
