#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the picture, transparent colour and gap dialogs offscreen to PNG files:
#   scripts/screenshot-dialogs.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
export QT_QPA_PLATFORM=offscreen
cmake --build "$BUILD" --target screenshot_dialogs -j"${JOBS:-2}" >/dev/null
mkdir -p "$OUT"
"$BUILD/tests/ui_dialogs/screenshot_dialogs" "$OUT"
