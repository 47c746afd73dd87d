#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a desktop reads there:
# the desktop entry (desktop-file-validate), the AppStream metainfo (appstreamcli,
# strict, without the network), the manual pages (man --warnings and mandoc's lint
# at warning level must report nothing) and the sizes of the hicolor icons.
#   scripts/check-desktop.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$BUILD" --prefix "$prefix" >/dev/null
share=$prefix/share

desktop-file-validate "$share"/applications/*.desktop
appstreamcli validate --no-net --strict "$share"/metainfo/*.metainfo.xml >/dev/null

for page in "$share"/man/man1/*.1.gz "$share"/man/ja/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings" >&2
    exit 1
  fi
  # Japanese lines are longer than mandoc's style advice of 80 bytes, so its style
  # notes are left out; warnings and errors are not.
  mandoc -T lint -W warning "$page"
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/mirelu.png
  read -r -a b < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))
  height=$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))
  if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
    echo "$icon is ${width} x ${height}, not ${size} x ${size}" >&2
    exit 1
  fi
done
test -s "$share/icons/hicolor/scalable/apps/mirelu.svg"
echo "desktop entry, metainfo, manual pages and icons: all checks passed"
