#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the window "パレットとアニメーション" offscreen to two PNG files: a list of
# two pictures and a gap, and an over-full variant with a third picture on top:
#   scripts/screenshot-palette.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
export QT_QPA_PLATFORM=offscreen
cmake --build "$BUILD" --target screenshot_palette -j"${JOBS:-2}" >/dev/null
mkdir -p "$OUT"
"$BUILD/tests/ui_palette/screenshot_palette" "$OUT/palette.png" "$OUT/palette-overfull.png"
echo "$OUT/palette.png"
echo "$OUT/palette-overfull.png"
