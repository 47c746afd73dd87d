// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what playback costs: the window plays the sample list's four frames and
// its palette cycling at the shortest interval (about 60 steps a second each) for
// a number of seconds, then prints the process's processor time against the time
// that passed. With --floor, the same for the least a window can do at that pace:
// two timers of the same interval, each asking a 10 x 10 pixel widget to repaint.
//   playback_cpu [--floor] [seconds]
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "tests/ui_palette/SampleList.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

namespace {

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A small widget that paints all of itself in one colour.
class TSquare : public QWidget {
 public:
  explicit TSquare(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};

// Runs Start after the window has settled, Stop Seconds later, and prints the
// processor time between them; Steps and CycleSteps count what was played.
int Measure(TApplication& Application, int Seconds, const std::function<void()>& Start,
            const std::function<void()>& Stop, const int& Steps, const std::function<long long()>& CycleSteps) {
  double startCpu = 0;
  QElapsedTimer wall;
  // Settle first: the window's first showing is not playback.
  QTimer::singleShot(500, [&] {
    startCpu = ProcessorSeconds();
    wall.start();
    Start();
  });
  QTimer::singleShot(500 + Seconds * 1000, [&] {
    Stop();
    const double cpu = ProcessorSeconds() - startCpu;
    const double elapsed = wall.elapsed() / 1000.0;
    std::printf(
        "%d frame steps and %lld cycling steps in %.2f s: %.1f steps/s each; processor %.3f s = %.2f %% of one core\n",
        Steps, CycleSteps(), elapsed, Steps / elapsed, cpu, 100.0 * cpu / elapsed);
    Application.exit(0);
  });
  return Application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  const bool floor = argc > 1 && std::strcmp(argv[1], "--floor") == 0;
  const int seconds = argc > (floor ? 2 : 1) ? std::atoi(argv[floor ? 2 : 1]) : 10;
  int frames = 0;

  if (floor) {
    QWidget window;
    window.resize(400, 300);
    auto* square = new TSquare(&window);
    square->setGeometry(10, 10, 10, 10);
    window.show();
    QTimer frameTimer, cycleTimer;
    long long cycles = 0;
    for (QTimer* timer : {&frameTimer, &cycleTimer}) {
      timer->setTimerType(Qt::PreciseTimer);
      timer->setInterval(TfrmPalette::kMinInterval);
      QObject::connect(timer, &QTimer::timeout, square, qOverload<>(&QWidget::update));
    }
    QObject::connect(&frameTimer, &QTimer::timeout, [&frames] { ++frames; });
    QObject::connect(&cycleTimer, &QTimer::timeout, [&cycles] { ++cycles; });
    return Measure(
        application, seconds,
        [&] {
          frameTimer.start();
          cycleTimer.start();
        },
        [&] {
          frameTimer.stop();
          cycleTimer.stop();
        },
        frames, [&cycles] { return cycles; });
  }

  samplelist::TSampleWindows windows;
  TfrmPalette& window = windows.Palette();
  window.chkFrames->click();
  window.chkCycle->click();
  window.spFrameInterval->setValue(TfrmPalette::kMinInterval);
  window.spCycleInterval->setValue(TfrmPalette::kMinInterval);
  QObject::connect(window.FrameTimer, &QTimer::timeout, [&frames] { ++frames; });
  const auto click = [&window] { window.btnPlay->click(); };
  return Measure(application, seconds, click, click, frames,
                 [&window] { return static_cast<long long>(window.CycleStep()); });
}
