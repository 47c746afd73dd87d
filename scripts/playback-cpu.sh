#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the processor time of playback in the window "パレットとアニメーション": the
# four frames and the palette cycling each at about 60 steps a second, for SECONDS
# seconds (default 10), offscreen and, when xvfb-run is there, on an X server, RUNS
# times each (default 5), the two in turn; prints every run and the medians:
#   scripts/playback-cpu.sh [build folder] [seconds] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_TO_PLAY=${2:-10}
RUNS=${3:-5}
cmake --build "$BUILD" --target playback_cpu -j"${JOBS:-2}" >/dev/null
PROGRAM="$BUILD/tests/ui_palette/playback_cpu"
HAVE_X=$(command -v xvfb-run >/dev/null && echo 1 || echo 0)

# The percentage of one core from a line of playback_cpu.
percent() { sed -n 's/.*= \([0-9.]*\) % of one core.*/\1/p'; }
median() { sort -n | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

offscreen=() xserver=()
for ((run = 1; run <= RUNS; ++run)); do
  line=$(QT_QPA_PLATFORM=offscreen "$PROGRAM" "$SECONDS_TO_PLAY" 2>/dev/null)
  echo "offscreen, run $run: $line"
  offscreen+=("$(percent <<<"$line")")
  if [ "$HAVE_X" = 1 ]; then
    line=$(xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$PROGRAM" "$SECONDS_TO_PLAY" 2>/dev/null)
    echo "X server (Xvfb, its own time not counted), run $run: $line"
    xserver+=("$(percent <<<"$line")")
  fi
done
echo "offscreen: median $(printf '%s\n' "${offscreen[@]}" | median) % of one core over $RUNS runs"
if [ "$HAVE_X" = 1 ]; then
  echo "X server: median $(printf '%s\n' "${xserver[@]}" | median) % of one core over $RUNS runs"
fi
