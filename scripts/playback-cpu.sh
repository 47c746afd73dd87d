#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the processor time of playback in the window "パレットとアニメーション": the
# four frames and the palette cycling each at about 60 steps a second, for SECONDS
# seconds (default 10), offscreen and, when xvfb-run is there, on an X server (its own
# time not counted); beside it the floor, a window whose two timers of the same pace
# only repaint a 10 x 10 pixel widget. RUNS times each (default 5), all in turn;
# prints every run and the medians:
#   scripts/playback-cpu.sh [build folder] [seconds] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_TO_PLAY=${2:-10}
RUNS=${3:-5}
cmake --build "$BUILD" --target playback_cpu -j"${JOBS:-2}" >/dev/null
PROGRAM="$BUILD/tests/ui_palette/playback_cpu"
PLACES=(offscreen)
command -v xvfb-run >/dev/null && PLACES+=(xcb)

# One run of playback_cpu (ARGS), on PLACE; prints its line.
play() {
  local place=$1
  shift
  if [ "$place" = offscreen ]; then
    QT_QPA_PLATFORM=offscreen "$PROGRAM" "$@" 2>/dev/null
  else
    xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$PROGRAM" "$@" 2>/dev/null
  fi
}
# The percentage of one core from a line of playback_cpu.
percent() { sed -n 's/.*= \([0-9.]*\) % of one core.*/\1/p'; }
median() { sort -n | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
name() { [ "$1" = offscreen ] && echo "offscreen" || echo "X server (Xvfb, its own time not counted)"; }

declare -A results
for ((run = 1; run <= RUNS; ++run)); do
  for place in "${PLACES[@]}"; do
    line=$(play "$place" "$SECONDS_TO_PLAY")
    echo "$(name "$place"), run $run: $line"
    results[$place]+="$(percent <<<"$line") "
    line=$(play "$place" --floor "$SECONDS_TO_PLAY")
    echo "$(name "$place"), floor, run $run: $line"
    results[$place-floor]+="$(percent <<<"$line") "
  done
done
for place in "${PLACES[@]}"; do
  echo "$(name "$place"): median $(tr ' ' '\n' <<<"${results[$place]}" | grep . | median) % of one core," \
    "the floor $(tr ' ' '\n' <<<"${results[$place-floor]}" | grep . | median) %, over $RUNS runs"
done
