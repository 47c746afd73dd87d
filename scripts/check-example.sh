#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Composes the example list sunset.txt with a composer and compares the picture,
# byte for byte, with the one it makes (tests/package/sunset-start.bmp). The list
# must compose without a warning.
#   scripts/check-example.sh COMPOSER [examples folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
composer=$1
examples=${2:-$root/data/examples}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$composer" --strict -o "$out/start.bmp" "$examples/sunset.txt" >/dev/null
cmp "$out/start.bmp" "$root/tests/package/sunset-start.bmp"
echo "$examples/sunset.txt: composed by $composer to the expected picture"
