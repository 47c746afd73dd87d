// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's costs, each beside its floor in the same run:
//   Startup:          CPU time of a new process from its start to the first paint
//                     of the main window, as the program starts (no files);
//   StartupFloor:     the same for a minimal Qt Widgets window: a window with a
//                     caption and one label;
//   AddPicture:       adding a picture to the main window's list (the open
//                     command's and a drop's work): load, row, preview, recount;
//   AddPictureFloor:  the picture load alone, into a new record.
// Both sides release what they made, untimed, after every step.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "ui/Startup.h"
#include "ui/uMain.h"

namespace {

constexpr const char* kChildFlag = "--startup-child=";

// Ends the process as soon as a window has been painted for the first time.
class TFirstPaintExit : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType())
      QTimer::singleShot(0, [] { std::_Exit(0); });  // once this paint is done
    return false;
  }
};

void WatchFirstPaint() { QCoreApplication::instance()->installEventFilter(new TFirstPaintExit); }

int MinimalWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  WatchFirstPaint();
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Mirelu"), &window));
  window.resize(597, 452);
  window.show();
  return application.exec();
}

// Runs the child named by argv[1] and returns its CPU time in seconds (user and
// system), or a negative value when it failed.
double ChildCpuSeconds(const char* which) {
  const std::string flag = std::string(kChildFlag) + which;
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl("/proc/self/exe", "mirelu_bench", flag.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Startup(benchmark::State& state, const char* which) {
  for (auto _ : state) {
    const double seconds = ChildCpuSeconds(which);
    if (seconds < 0) {
      state.SkipWithError("the child failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

// A start-up is a few tens of milliseconds whose CPU time moves by a fifth from one
// process to the next: each side runs for some seconds, not the default fraction.
constexpr double kStartupSeconds = 3.0;

void BM_Startup(benchmark::State& state) { Startup(state, "mirelu"); }
BENCHMARK(BM_Startup)->UseManualTime()->MinTime(kStartupSeconds)->Unit(benchmark::kMillisecond);

void BM_StartupFloor(benchmark::State& state) { Startup(state, "floor"); }
BENCHMARK(BM_StartupFloor)->UseManualTime()->MinTime(kStartupSeconds)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- adding a picture

const TempDir& Dir() {
  static const TempDir dir;
  return dir;
}

// A picture using 250 of the 256 indices in random order, as the load benchmark's.
const std::string& PictureFile() {
  static const std::string path = [] {
    testbmp::Fields fields = testbmp::Cycling({0});
    std::mt19937 rng(1);
    for (auto& p : fields.pixels) p = static_cast<uint8_t>(6 + rng() % 250);
    const std::string name = Dir() / "picture.bmp";
    if (!testbmp::WriteFile(name, testbmp::Build(fields))) std::abort();
    return name;
  }();
  return path;
}

// The main window, offscreen, made once for the process.
TfrmMain& Window() {
  static TfrmMain* window = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "mirelu_bench";
    static char* argv[] = {name, nullptr};
    new TApplication(argc, argv);
    InstallFontSubstitutions();
    frmMain = new TfrmMain;
    frmMain->show();
    QCoreApplication::processEvents();
    return frmMain;
  }();
  return *window;
}

// Each added row is removed again, untimed, so that both sides reuse warm memory.
void BM_AddPicture(benchmark::State& state) {
  Window();
  const std::string& path = PictureFile();
  for (auto _ : state) {
    if (!ItemList->AddPicture(path).Added()) state.SkipWithError("the picture was refused");
    state.PauseTiming();
    ItemList->RemoveItem();  // the new row is the selected one
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddPicture);

void BM_AddPictureFloor(benchmark::State& state) {
  const std::string& path = PictureFile();
  for (auto _ : state) {
    auto picture = std::make_unique<T256BmpObject>(path);
    if (!picture->Loaded) state.SkipWithError("the picture was refused");
    benchmark::DoNotOptimize(picture->Pixels.data());
    state.PauseTiming();  // as the add's side pauses
    picture.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddPictureFloor);

}  // namespace

int RunStartupChild(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).rfind(kChildFlag, 0) != 0) return -1;
  const std::string which = std::string(argv[1]).substr(std::string(kChildFlag).size());
  char* programArgv[] = {argv[0], nullptr};
  int programArgc = 1;
  if (which == "floor") return MinimalWindow(programArgc, programArgv);
  qAddPreRoutine(WatchFirstPaint);
  return MireluMain(programArgc, programArgv);
}
