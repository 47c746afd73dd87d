#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the window "パレットとアニメーション" offscreen to PNG files: a list of two
# pictures and a gap, an over-full variant with a third picture on top, that window at
# 800 x 500, all on a 1280 x 1024 screen, and the window as it opens there at scale 1.5:
#   scripts/screenshot-palette.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
export QT_QPA_PLATFORM=offscreen
cmake --build "$BUILD" --target screenshot_palette -j"${JOBS:-2}" >/dev/null
mkdir -p "$OUT"
SCREEN=$(mktemp)
trap 'rm -f "$SCREEN"' EXIT
cat >"$SCREEN" <<'JSON'
{ "screens": [ { "name": "screen", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
# A desktop's screen: the offscreen platform's own is 800 x 600, where the window
# opens narrower than its panes.
QT_QPA_PLATFORM="offscreen:configfile=$SCREEN" \
  "$BUILD/tests/ui_palette/screenshot_palette" "$OUT/palette.png" "$OUT/palette-overfull.png" "$OUT/palette-small.png"
QT_QPA_PLATFORM="offscreen:configfile=$SCREEN" QT_SCALE_FACTOR=1.5 \
  "$BUILD/tests/ui_palette/screenshot_palette" "$OUT/palette-scaled.png" "$OUT/palette-scaled-overfull.png"
for shot in palette palette-overfull palette-small palette-scaled palette-scaled-overfull; do
  echo "$OUT/$shot.png"
done
