#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt for Windows, built once per machine: Debian's qt6-base source, of the same
# version as the installed Linux Qt (whose tools, moc, rcc and uic, serve the
# cross-build), built for x86_64-w64-mingw32 with the project's toolchain, as a
# minimal shared Qt (Core, Gui, Widgets, Test, the windows and offscreen platforms,
# the styles), and installed into a cache outside the clone:
#
#   ${XDG_CACHE_HOME:-~/.cache}/mirelu/qt6-DEBIANVERSION-mingwGCCVERSION-RECIPE
#
# keyed on the Debian version, the compiler's version and the configure line (RECIPE
# is a hash of it). A cache whose key matches is used as it is.
#
#   bash scripts/windows-qt.sh            # builds the cache unless it is there
#   bash scripts/windows-qt.sh --prefix   # prints the cache's folder; fails (1) when
#                                         # it has not been built
#
# The build takes about 3,000 CPU seconds and 1.2 GB of disk, which are freed
# afterwards; the cache takes about 70 MB. JOBS sets the parallel jobs. The source
# and the build folder stay beside the cache until it is installed, so that a build
# cut short goes on where it stopped when this runs again.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
TRIPLE=x86_64-w64-mingw32

# Only what the window uses: no OpenGL (it paints with QPainter), no network, SQL,
# XML, printing or D-Bus; zlib, libpng, PCRE, HarfBuzz, double-conversion and
# FreeType from Qt's own copies (the window draws its text with Windows' own font
# engine; the offscreen platform of the tests needs FreeType). The source has no wintab
# (Debian removes it), so no tablet events.
QT_CONFIGURE=(-release -shared -xplatform win32-g++ -qt-host-path /usr -nomake tests -nomake examples
  -no-opengl -no-dbus -no-icu -qt-freetype -no-fontconfig -no-libjpeg -qt-zlib -qt-libpng -qt-pcre
  -qt-harfbuzz -qt-doubleconversion -no-feature-sql -no-feature-network -no-feature-xml
  -no-feature-printsupport -no-feature-concurrent -no-feature-vulkan -no-feature-direct2d
  -no-feature-tabletevent)
# Debian keeps Qt's CMake files in the multiarch folder.
QT_CMAKE=(-G Ninja -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake)

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
gcc_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
recipe=$(printf '%s\n' "${QT_CONFIGURE[@]}" "${QT_CMAKE[@]}" | sha256sum | cut -c1-12)
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/mirelu
PREFIX=$CACHE/qt6-$version-mingw${gcc_version%%-*}-$recipe
STAMP=$PREFIX/.built   # written last: a prefix without it is an unfinished build

if [ "${1:-}" = --prefix ]; then
  [ -e "$STAMP" ] || exit 1
  echo "$PREFIX"
  exit 0
fi
if [ -e "$STAMP" ]; then
  echo "windows-qt: $PREFIX is built"
  exit 0
fi

started=$SECONDS
step() { echo "== windows-qt: $1 ($((SECONDS - started)) s)"; }
SOURCES=$CACHE/qt6-$version.sources   # the source package, unpacked
BUILD=$PREFIX.build
mkdir -p "$SOURCES" "$BUILD"
# shellcheck source=scripts/debian-sources.sh
. "$ROOT/scripts/debian-sources.sh"

if [ ! -e "$SOURCES/qtbase/configure" ]; then
  step "Debian's source of qt6-base $version"
  fetch_debian_sources "$SOURCES" "qt6-base=$version"
  unpack_debian_source "$SOURCES" qt6-base "$SOURCES/qtbase"
fi

# The toolchain as it was when Qt was built, kept with it: Qt's installed files name
# the toolchain they were made with.
mkdir -p "$PREFIX"
cp "$ROOT/cmake/mingw-w64-x86_64.cmake" "$PREFIX/mingw-w64-x86_64.cmake"

step "configure"
(cd "$BUILD" && "$SOURCES/qtbase/configure" -prefix "$PREFIX" "${QT_CONFIGURE[@]}" -- "${QT_CMAKE[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$PREFIX/mingw-w64-x86_64.cmake") >"$BUILD/configure.log" 2>&1 ||
  { tail -n 40 "$BUILD/configure.log"; exit 1; }

step "build ($JOBS jobs)"
cmake --build "$BUILD" -j"$JOBS" >"$BUILD/build.log" 2>&1 || { tail -n 40 "$BUILD/build.log"; exit 1; }
step "install"
cmake --install "$BUILD" >"$BUILD/install.log" 2>&1 || { tail -n 40 "$BUILD/install.log"; exit 1; }
echo "$version ${QT_CONFIGURE[*]}" >"$STAMP"
rm -rf "$SOURCES" "$BUILD"
step "done: $PREFIX"
