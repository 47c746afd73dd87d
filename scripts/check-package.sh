#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a built build folder and checks it as a user meets
# it: lintian finds no error; `apt-get install ./mirelu_*.deb` installs it; the
# installed programs answer, the composer makes the known picture from the installed
# example, the manual pages, desktop entry, icons and metainfo are in place and
# valid, and the running window names the class the desktop entry expects; then
# `apt-get purge` leaves no file or folder of the package behind.
# Needs root and a machine without mirelu installed; the package is always removed.
#   scripts/check-package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
APP_ID=io.github.mirelu.Mirelu
APT=(apt-get -y -qq -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "check-package: $*" >&2
  exit 1
}

[ "$(id -u)" = 0 ] || fail "must run as root (it installs and removes the package)"
if dpkg-query -W -f='${Status}' mirelu 2>/dev/null | grep -q ' installed$'; then
  fail "mirelu is installed already; remove it first (this check would)"
fi

work=$(mktemp -d)
installed=false
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if $installed; then "${APT[@]}" purge mirelu >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== package"
(cd "$BUILD" && cpack -G DEB -B "$work/cpack" >/dev/null)
debs=("$work"/cpack/mirelu_*_"$(dpkg --print-architecture)".deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single mirelu_VERSION_ARCH.deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

echo "== lintian"
# Prints every error and warning; only errors fail (README lists the warnings left).
lintian --fail-on error "$deb"

echo "== install"
# The package's files must not be there before (purging would take a file that is
# not its own), and the folders it brings that were not there must go with it.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')
mapfile -t dirs < <(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { print substr($6, 2) }' | sed 's:/$::' | grep -v '^$')
for f in "${files[@]}"; do
  if [ -e "$f" ]; then fail "$f exists before the package is installed"; fi
done
new_dirs=()
for d in "${dirs[@]}"; do
  if [ ! -e "$d" ]; then new_dirs+=("$d"); fi
done
installed=true
(cd "$(dirname "$deb")" && "${APT[@]}" install ./mirelu_*.deb >/dev/null)

echo "== installed programs"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${no_display[@]}" mirelu --version)" = "mirelu $version" ] || fail "mirelu --version"
[ "$(mirelu-compose --version)" = "mirelu-compose $version" ] || fail "mirelu-compose --version"
bash scripts/check-example.sh /usr/bin/mirelu-compose /usr/share/doc/mirelu/examples

echo "== installed manual pages, desktop entry, icons, metainfo"
for page in mirelu mirelu-compose; do
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page"
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man "$page")
  grep -q "^ *$page - " <<<"$shown" || fail "man $page shows no page of $page"
done
desktop=/usr/share/applications/$APP_ID.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net --strict "/usr/share/metainfo/$APP_ID.metainfo.xml" >/dev/null
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
  [[ $(file -b "/usr/share/icons/hicolor/$size/apps/mirelu.png") == "PNG image data, ${size/x/ x },"* ]] ||
    fail "no $size icon"
done
[[ $(file -b /usr/share/icons/hicolor/scalable/apps/mirelu.svg) == SVG* ]] || fail "no scalable icon"

# The running window's class is the one the desktop entry names, so that docks
# give the window the entry's name and icon (needs an X server: Xvfb).
if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null; then
  echo "== the window on an X server"
  # -noreset: the server must not start afresh when xwininfo, its only client yet,
  # leaves while the window is still connecting.
  Xvfb -displayfd 3 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  env -u QT_QPA_PLATFORM mirelu 2>"$work/mirelu.err" &
  pids+=($!)
  window=
  for _ in $(seq 200); do
    window=$(xwininfo -root -tree | awk '/"起動4ｺﾏｱﾆﾒ作成支援 Mirelu Ver1.10": \(/ { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the installed mirelu showed no window: $(cat "$work/mirelu.err")"
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
  expected=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [ -n "$class" ] && [ "$class" = "$expected" ] || fail "window class \"$class\", the desktop entry expects \"$expected\""
  kill "${pids[@]}"
  wait "${pids[@]}" 2>/dev/null || true
  pids=()
  unset DISPLAY
else
  echo "== the window on an X server: skipped, no Xvfb and xwininfo (xvfb, x11-utils)"
fi

echo "== purge"
"${APT[@]}" purge mirelu >/dev/null
installed=false
if dpkg-query -W -f='${Status}' mirelu 2>/dev/null | grep -q ' installed$'; then fail "mirelu is still installed"; fi
for f in "${files[@]}" "${new_dirs[@]}"; do
  if [ -e "$f" ] || [ -L "$f" ]; then fail "$f is left behind"; fi
done
echo "package $(basename "$deb"): all checks passed"
