#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the processor time of playback in the window "パレットとアニメーション": the
# four frames and the palette cycling each at about 60 steps a second, for SECONDS
# seconds (default 10), offscreen and, when xvfb-run is there, on an X server:
#   scripts/playback-cpu.sh [build folder] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_TO_PLAY=${2:-10}
cmake --build "$BUILD" --target playback_cpu -j"${JOBS:-2}" >/dev/null
echo -n "offscreen: "
QT_QPA_PLATFORM=offscreen "$BUILD/tests/ui_palette/playback_cpu" "$SECONDS_TO_PLAY" 2>/dev/null
if command -v xvfb-run >/dev/null; then
  echo -n "X server (Xvfb, its own time not counted): "
  xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb \
    "$BUILD/tests/ui_palette/playback_cpu" "$SECONDS_TO_PLAY" 2>/dev/null
fi
