// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what playback costs: the window plays the sample list's four frames and
// its palette cycling at the shortest interval (about 60 steps a second each) for
// a number of seconds, then prints the process's processor time against the time
// that passed:
//   playback_cpu [seconds]
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "tests/ui_palette/SampleList.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

namespace {

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  InstallFontSubstitutions();
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  samplelist::TSampleWindows windows;
  TfrmPalette& window = windows.Palette();

  window.chkFrames->click();
  window.chkCycle->click();
  window.spFrameInterval->setValue(TfrmPalette::kMinInterval);
  window.spCycleInterval->setValue(TfrmPalette::kMinInterval);
  int frames = 0;
  QObject::connect(window.FrameTimer, &QTimer::timeout, [&frames] { ++frames; });
  double startCpu = 0;
  QElapsedTimer wall;
  // Settle first: the window's first showing is not playback.
  QTimer::singleShot(500, [&] {
    startCpu = ProcessorSeconds();
    wall.start();
    window.btnPlay->click();
  });
  QTimer::singleShot(500 + seconds * 1000, [&] {
    window.btnPlay->click();
    const double cpu = ProcessorSeconds() - startCpu;
    const double elapsed = wall.elapsed() / 1000.0;
    std::printf(
        "%d frame steps and %lld cycling steps in %.2f s: %.1f steps/s each; processor %.3f s = %.2f %% of one core\n",
        frames, static_cast<long long>(window.CycleStep()), elapsed, frames / elapsed, cpu, 100.0 * cpu / elapsed);
    application.exit(0);
  });
  return application.exec();
}
