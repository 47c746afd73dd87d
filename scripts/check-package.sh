#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages mirelu and mirelu-compose from debian/ and checks them
# as Debian and a user meet them:
# - dpkg-buildpackage builds them twice, from two copies of the source in folders of
#   different names and depths, the first time with the tests (dh_auto_test), and
#   the two builds must give the same bytes;
# - dpkg-source makes the source package of the first copy (its upstream tarball
#   packed from the copy without debian/);
# - lintian (every tag, pedantic ones included) reports no warning and no error
#   for the source package or the binary ones,
#   hardening-check finds every hardening feature in both programs, and blhc finds
#   no compiler or linker call of the build without Debian's flags;
# - the composer's package depends on no Qt package but on the packages of the
#   libraries it loads on first use (libpng, libimagequant), which dpkg-shlibdeps
#   cannot see;
# - `apt-get install` installs both; the programs answer, the composer makes the
#   known picture from the installed example and reduces a full-colour picture
#   (debian/tests/compose, the autopkgtest), the English and Japanese manual pages,
#   the desktop entry, icons and metainfo are in place and valid, and the running
#   window names the class the desktop entry expects; then `apt-get purge` leaves
#   no file or folder of either package behind.
# Needs root and a machine without mirelu installed; the packages are always removed.
#   scripts/check-package.sh [work folder, kept; a temporary one by default]
# JOBS (default: the number of cores) is the build's parallel level. The first
# build's compilers run through ccache when it is installed; the second's never do,
# so that the comparison sees two real compilations.
set -euo pipefail
cd "$(dirname "$0")/.."
APP_ID=io.github.mirelu.Mirelu
PACKAGES=(mirelu mirelu-compose)
APT=(apt-get -y -qq -o DPkg::Lock::Timeout=300)
JOBS=${JOBS:-$(nproc)}
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "check-package: $*" >&2
  exit 1
}

[ "$(id -u)" = 0 ] || fail "must run as root (it installs and removes the packages)"
for package in "${PACKAGES[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
    fail "$package is installed already; remove it first (this check would)"
  fi
done

if [ $# -ge 1 ]; then
  work=$1
  rm -rf "$work"
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  keep=true
else
  work=$(mktemp -d)
  keep=false
fi
# The build's tests that drop to an unprivileged user start the composer from the
# build folder inside, so every user may pass through (mktemp -d makes it 0700).
chmod 0755 "$work"
installed=false
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if $installed; then "${APT[@]}" purge "${PACKAGES[@]}" >/dev/null || true; fi
  $keep || rm -rf "$work"
}
trap cleanup EXIT

upstream=$(sed -n '1s/^mirelu (\([^)]*\)-[^-)]*).*/\1/p' debian/changelog)
[ -n "$upstream" ] || fail "debian/changelog does not begin with mirelu (VERSION-REVISION)"

# The files of the source as git knows them (build folders and other leftovers left
# out), with the changes not yet committed.
copy_source() {
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$1"
}

if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# build NAME FOLDER [VARIABLE=VALUE...]: builds the binary packages of the copy of
# the source in FOLDER (they land beside it) with the variables given; the log is
# $work/NAME.log.
build() {
  local name=$1 folder=$2
  shift 2
  if ! (cd "$folder" && env DEB_BUILD_OPTIONS="parallel=$JOBS" "$@" dpkg-buildpackage -us -uc -b) >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log" >&2
    fail "dpkg-buildpackage failed ($name build; its log: $work/$name.log)"
  fi
}

one=$work/one/mirelu-$upstream
two=$work/two/another/mirelu-$upstream
echo "== source package in $work/one"
copy_source "$one"
(cd "$work/one" && tar --exclude="mirelu-$upstream/debian" -cJf "mirelu_$upstream.orig.tar.xz" "mirelu-$upstream" &&
  dpkg-source -b "mirelu-$upstream" >"$work/source.log" 2>&1) || { cat "$work/source.log" >&2; fail "dpkg-source failed"; }
echo "== build in $one, with the tests"
build one "$one"
echo "== build in $two, without the tests"
copy_source "$two"
build two "$two" DEB_BUILD_OPTIONS="parallel=$JOBS nocheck" CCACHE_DISABLE=1

arch=$(dpkg --print-architecture)
changes=("$work"/one/mirelu_*_"$arch".changes)
[ -f "${changes[0]}" ] || fail "dpkg-buildpackage made no .changes"
dsc=("$work"/one/mirelu_*.dsc)
# The packages a build made, by name (the debug symbols' are .deb or .ddeb).
packages_in() { (cd "$1" && shopt -s nullglob && printf '%s\n' ./*.deb ./*.ddeb | sed 's:^\./::' | sort); }
mapfile -t built < <(packages_in "$work/one")
deb() { printf '%s\n' "$work/one/${1}_"*"_$arch.deb"; }
for package in "${PACKAGES[@]}"; do
  [ -f "$(deb "$package")" ] || fail "no package $package among: ${built[*]}"
  [ -f "$(printf '%s\n' "$work/one/${package}-dbgsym_"*)" ] || fail "no debug symbols of $package among: ${built[*]}"
done
version=$(dpkg-deb -f "$(deb mirelu)" Version)
for f in "${built[@]}"; do echo "$f: $(dpkg-deb -f "$work/one/$f" Depends)"; done

echo "== the two builds are the same"
[ "$(packages_in "$work/two/another")" = "$(printf '%s\n' "${built[@]}")" ] ||
  fail "the two builds made different packages: $(ls "$work/two/another")"
for f in "${built[@]}"; do
  cmp -s "$work/one/$f" "$work/two/another/$f" || fail "$f differs between the two builds (diffoscope shows how)"
done
echo "${#built[@]} packages, bit for bit the same"

echo "== lintian"
# Every tag is listed; a warning or an error fails. (Overridden tags are not
# listed: with --show-overrides lintian fails on them too.)
if ! lintian -EviIL +pedantic --fail-on error,warning "${dsc[0]}" "${changes[0]}" >"$work/lintian.log" 2>&1; then
  grep -E '^[EWX]: ' "$work/lintian.log" >&2 || cat "$work/lintian.log" >&2
  fail "lintian reports warnings or errors"
fi
grep -E '^[EWIPXO]: ' "$work/lintian.log" | sort -u || echo "no tags"

echo "== hardening"
unpacked=$work/unpacked
for package in "${PACKAGES[@]}"; do dpkg-deb -x "$(deb "$package")" "$unpacked"; done
# Every feature of Debian 12's hardening=+all: PIE, stack protector, fortified
# functions, read-only relocations and immediate binding. Control flow protection
# (-fcf-protection) is not among them (dpkg-buildflags offers it from Debian 13 on),
# so hardening-check is told not to ask for it.
hardening-check --nocfprotection "$unpacked/usr/bin/mirelu" "$unpacked/usr/bin/mirelu-compose" ||
  fail "hardening-check finds a hardening feature missing"
blhc --line-numbers "$work/one.log" || fail "blhc finds build commands without Debian's flags"

echo "== the composer's dependencies"
compose_depends=$(dpkg-deb -f "$(deb mirelu-compose)" Depends)
if grep -qiE '(^|[ ,])(libqt|qt6)' <<<"$compose_depends"; then fail "mirelu-compose depends on Qt: $compose_depends"; fi
# The libraries it loads on first use are named in the program by their sonames;
# the packages that hold them must be among its Depends.
mapfile -t loaded < <(strings -a "$unpacked/usr/bin/mirelu-compose" | grep -E '^lib(png|imagequant)[^/ ]*\.so\.[0-9]+$' | sort -u)
[ ${#loaded[@]} = 2 ] || fail "mirelu-compose names ${#loaded[@]} libraries to load, not libpng's and libimagequant's: ${loaded[*]}"
for soname in "${loaded[@]}"; do
  owner=$(dpkg-query -S "*/$soname" 2>/dev/null | head -n 1 | sed 's/:.*//') || true
  [ -n "$owner" ] || fail "no installed package holds $soname"
  grep -qE "(^|, )$owner( |,|$)" <<<"$compose_depends" ||
    fail "mirelu-compose loads $soname of $owner, which its Depends do not name: $compose_depends"
done
echo "mirelu-compose: no Qt; loads ${loaded[*]}, named in its Depends"

echo "== install"
# The packages' files must not be there before (purging would take a file that is
# not theirs), and the folders they bring that were not there must go with them.
files=()
dirs=()
for package in "${PACKAGES[@]}"; do
  mapfile -t -O ${#files[@]} files < <(dpkg-deb -c "$(deb "$package")" | awk '$1 !~ /^d/ { print substr($6, 2) }')
  mapfile -t -O ${#dirs[@]} dirs < <(dpkg-deb -c "$(deb "$package")" | awk '$1 ~ /^d/ { print substr($6, 2) }' |
    sed 's:/$::' | grep -v '^$')
done
for f in "${files[@]}"; do
  if [ -e "$f" ]; then fail "$f exists before the packages are installed"; fi
done
new_dirs=()
for d in "${dirs[@]}"; do
  if [ ! -e "$d" ]; then new_dirs+=("$d"); fi
done
installed=true
"${APT[@]}" install "$(deb mirelu)" "$(deb mirelu-compose)" >/dev/null

echo "== installed programs"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${no_display[@]}" mirelu --version)" = "mirelu $upstream" ] || fail "mirelu --version"
[ "$(mirelu-compose --version)" = "mirelu-compose $upstream" ] || fail "mirelu-compose --version"
mkdir -p "$work/autopkgtest"
AUTOPKGTEST_TMP=$work/autopkgtest sh debian/tests/compose

echo "== installed manual pages, desktop entry, icons, metainfo"
# English by default, Japanese for a Japanese locale.
for page in mirelu mirelu-compose; do
  for language in en ja; do
    if [ $language = en ]; then expected=/usr/share/man/man1/$page.1.gz; else expected=/usr/share/man/ja/man1/$page.1.gz; fi
    [ "$(LC_ALL=C.UTF-8 man -L $language -w "$page")" = "$expected" ] || fail "man -L $language -w $page"
    shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -L $language "$page")
    grep -q "^ *$page - " <<<"$shown" || fail "man -L $language $page shows no page of $page"
  done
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
    window=$(xwininfo -root -tree | awk '/"起動4ｺﾏｱﾆﾒ作成支援 Mirelu Ver'"$upstream"'": \(/ { print $1; exit }')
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
"${APT[@]}" purge "${PACKAGES[@]}" >/dev/null
installed=false
for package in "${PACKAGES[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then fail "$package is still installed"; fi
done
for f in "${files[@]}" "${new_dirs[@]}"; do
  if [ -e "$f" ] || [ -L "$f" ]; then fail "$f is left behind"; fi
done
echo "packages ${PACKAGES[*]} $version: all checks passed"
