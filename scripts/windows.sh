#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows step, on a Debian machine, as root: installs mingw-w64 and Wine,
# builds libpng and libimagequant for Windows from Debian's source packages (zlib
# comes from libz-mingw-w64-dev, GoogleTest from /usr/src/googletest), cross-builds
# the core, mirelu-compose.exe and the core and composer tests, runs every test
# program once under Wine, and checks that the Windows composer writes the same
# bytes as the Linux one for a sample list with Japanese file names.
#
#   bash scripts/windows.sh
#
# When Qt for Windows is in the cache (scripts/windows-qt.sh builds it once per
# machine), also mirelu.exe and the window's tests: the program's folder as a user
# unpacks it (scripts/windows-folder.sh), the window's offscreen tests under Wine,
# and the window itself in a fresh Wine prefix on an X server, compared with the
# Linux window and driven by keys to save (scripts/windows-window.sh). Without the
# cache it says so in one line and goes on.
#
# Leaves build-windows/tools/mirelu-compose.exe (and build-windows/ui/mirelu.exe,
# build-windows/dist/mirelu-VERSION-windows-x64/). MIRELU_LINUX_BUILD names a Linux
# build folder with the window whose mirelu-compose and window_shot are used
# (scripts/test.sh passes its own); otherwise they are built in build-windows/linux.
# Nothing outside build-windows/ is kept from one run to the next except the
# installed packages and the Qt cache.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-windows
DEPS=$OUT/deps          # the Windows libraries, installed
SOURCES=$OUT/sources    # Debian's source packages and their builds
JOBS=${JOBS:-$(nproc)}
TRIPLE=x86_64-w64-mingw32
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
# Wine: its own prefix in the build folder, no messages of its own, and no offer to
# install Mono or Gecko (nothing here needs them).
export WINEPREFIX=$OUT/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINE=/usr/lib/wine/wine64
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$OUT" "$DEPS" "$SOURCES"
started=$SECONDS
step() { echo "== windows: $1 ($((SECONDS - started)) s)"; }

step "tools"
PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 dpkg-dev googletest cmake)
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
fi

# ------------------------------------------------------------ Debian's sources
# shellcheck source=scripts/debian-sources.sh
. "$ROOT/scripts/debian-sources.sh"

cmake_windows() {  # source build [options...]
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DMIRELU_WINDOWS_DEPS="$DEPS" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" "${LAUNCHER[@]}" "$@" >/dev/null
}

# The stamp names the recipe of the libraries: a new one rebuilds them.
DEPS_RECIPE="libpng, libimagequant with a merge sort, GoogleTest"
if [ "$(cat "$DEPS/.built" 2>/dev/null)" != "$DEPS_RECIPE" ]; then
  step "Debian's sources of libpng and libimagequant"
  # The packages of the release itself (its point releases included).
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  fetch_debian_sources "$SOURCES" "libpng1.6/$codename" "libimagequant/$codename"
  unpack_debian_source "$SOURCES" libpng1.6 "$SOURCES/libpng"
  unpack_debian_source "$SOURCES" libimagequant "$SOURCES/libimagequant"

  step "libpng"
  cmake_windows "$SOURCES/libpng" "$SOURCES/libpng-build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF
  cmake --build "$SOURCES/libpng-build" -j"$JOBS" --target install >/dev/null

  step "libimagequant"
  # Its own build files make a shared library and install it oddly: the seven
  # sources are compiled here, as Debian builds them (SSE on x86-64, C99), without
  # OpenMP (one picture is small).
  liq=$SOURCES/libimagequant
  rm -rf "$SOURCES/liq-build"
  mkdir -p "$SOURCES/liq-build" "$DEPS/include" "$DEPS/lib/pkgconfig"
  # libimagequant sorts with qsort where elements can tie: palette colours of equal
  # weight, candidates at equal distances, channels of equal variance. glibc's qsort
  # is a merge sort and puts ties in one order, the Windows C library's in another,
  # and a reduced picture then had other colours or another palette order on
  # Windows. The Windows build sorts with this merge sort, which orders as glibc's
  # does: halves of n / 2 and n - n / 2, and of two elements the left one first unless
  # the comparison says it is greater. (With no memory for the merge, a stable
  # insertion sort, as glibc falls back to a sort in place.)
  cat >"$SOURCES/liq-build/merge-qsort.h" <<'C'
#include <stdlib.h>
void liq_merge_qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));
#define qsort liq_merge_qsort
C
  cat >"$SOURCES/liq-build/merge-qsort.c" <<'C'
#include <string.h>
#include "merge-qsort.h"
#undef qsort
static void merge_sort(char *b, size_t n, size_t s, int (*compare)(const void *, const void *), char *t) {
  if (n <= 1) return;
  size_t n1 = n / 2, n2 = n - n1;
  char *b1 = b, *b2 = b + n1 * s, *out = t;
  merge_sort(b1, n1, s, compare, t);
  merge_sort(b2, n2, s, compare, t);
  while (n1 > 0 && n2 > 0) {
    if (compare(b1, b2) <= 0) memcpy(out, b1, s), b1 += s, --n1;
    else memcpy(out, b2, s), b2 += s, --n2;
    out += s;
  }
  if (n1 > 0) memcpy(out, b1, n1 * s);
  memcpy(b, t, (n - n2) * s);
}
void liq_merge_qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *)) {
  char *b = base, *t = count > 1 ? malloc(count * size) : NULL;
  if (t) {
    merge_sort(b, count, size, compare, t);
    free(t);
    return;
  }
  for (size_t i = 1; i < count; ++i)
    for (size_t j = i; j > 0 && compare(b + (j - 1) * size, b + j * size) > 0; --j)
      for (size_t k = 0; k < size; ++k) {
        const char c = b[(j - 1) * size + k];
        b[(j - 1) * size + k] = b[j * size + k], b[j * size + k] = c;
      }
}
C
  for c in libimagequant blur mediancut mempool nearest pam kmeans; do
    $TRIPLE-gcc-posix -std=c99 -O2 -DNDEBUG -DUSE_SSE=1 -Wno-attributes -include "$SOURCES/liq-build/merge-qsort.h" \
      -c "$liq/$c.c" -o "$SOURCES/liq-build/$c.o" &
    if (( $(jobs -r | wc -l) >= JOBS )); then wait -n; fi
  done
  $TRIPLE-gcc-posix -std=c99 -O2 -c "$SOURCES/liq-build/merge-qsort.c" -o "$SOURCES/liq-build/merge-qsort.o"
  wait
  rm -f "$DEPS/lib/libimagequant.a"
  $TRIPLE-ar rcs "$DEPS/lib/libimagequant.a" "$SOURCES"/liq-build/*.o
  cp "$liq/libimagequant.h" "$DEPS/include/"
  sed -e "s|@PREFIX@|$DEPS|" -e "s|@VERSION@|$(cat "$liq/version.txt")|" "$liq/imagequant.pc.in" \
    >"$DEPS/lib/pkgconfig/imagequant.pc"

  step "GoogleTest"
  cmake_windows /usr/src/googletest "$SOURCES/googletest-build" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$SOURCES/googletest-build" -j"$JOBS" --target install >/dev/null
  echo "$DEPS_RECIPE" >"$DEPS/.built"
fi

# ------------------------------------------------------------ Qt for Windows
# Built once per machine (scripts/windows-qt.sh, about 3,000 CPU seconds) into a
# cache outside the clone; the window is built and tested only when it is there.
if QT=$(bash "$ROOT/scripts/windows-qt.sh" --prefix); then
  WINDOW=(-DMIRELU_BUILD_UI=ON -DMIRELU_WINDOWS_QT="$QT")
else
  QT=
  WINDOW=(-DMIRELU_BUILD_UI=OFF)
fi

# ------------------------------------------------------------ the cross-build
step "cross-build: core, mirelu-compose.exe, ${QT:+mirelu.exe, }tests"
# -O2 as the Linux build (GCC 12 warns wrongly about string copies at -O3). Tests are
# listed by running them, here, not while building.
cmake_windows "$ROOT" "$OUT" "${WINDOW[@]}" -DMIRELU_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
cmake --build "$OUT" -j"$JOBS"

# ------------------------------------------------------------ tests under Wine
step "Wine"
"$WINE" cmd /c exit 2>/dev/null || true  # makes the prefix once
# The Qt Test programs (the window's) are run below.
qt_test() { $TRIPLE-objdump -p "$OUT/$1" | grep -q 'DLL Name: Qt6Test.dll'; }
programs=()
while read -r program; do
  qt_test "$program" || programs+=("$program")
done < <(cd "$OUT" && find tests -name 'test_*.exe' | sort)
[ "${#programs[@]}" -gt 0 ] || { echo "no test programs were built"; exit 1; }
passed=0
failed=0
for program in "${programs[@]}"; do
  step "$program"
  log=$OUT/$(basename "$program" .exe).log
  # Each program runs from its own folder: the composer's tests find it beside them.
  if (cd "$OUT/$(dirname "$program")" && "$WINE" "$(basename "$program")" --gtest_brief=1 >"$log" 2>&1); then
    :
  else
    cat "$log"
    echo "FAILED: $program"
    failed=$((failed + 1))
  fi
  n=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${n:-0}))
done
[ "$failed" -eq 0 ] || { echo "windows: $failed test programs failed"; exit 1; }

# ------------------------------------------------------------ the same bytes as on Linux
step "the composer on Windows and on Linux"
LINUX=${MIRELU_LINUX_BUILD:-}
if [ -z "$LINUX" ]; then
  LINUX=$OUT/linux
  # The window's picture on Linux is needed only with the window.
  linux_window=OFF
  [ -z "$QT" ] || linux_window=ON
  linux_targets=(mirelu-compose ${QT:+window_shot})
  cmake -S "$ROOT" -B "$LINUX" -DCMAKE_BUILD_TYPE=Release -DMIRELU_BUILD_UI=$linux_window \
    -DMIRELU_BUILD_TESTS=$linux_window -DMIRELU_BUILD_BENCH=OFF "${LAUNCHER[@]}" >/dev/null
  cmake --build "$LINUX" -j"$JOBS" --target "${linux_targets[@]}" >/dev/null
fi
LINUX_COMPOSE=$LINUX/tools/mirelu-compose
bash "$ROOT/scripts/windows-compare.sh" "$LINUX_COMPOSE" "$OUT/tools/mirelu-compose.exe" "$OUT/compare"

# ------------------------------------------------------------ the window
if [ -z "$QT" ]; then
  echo "windows: the window is not built or tested: no Qt for Windows in the cache (bash scripts/windows-qt.sh builds it once)"
else
  step "the window's folder"
  VERSION=$(sed -n 's/^project(Mirelu VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
  FOLDER=$OUT/dist/mirelu-$VERSION-windows-x64
  bash "$ROOT/scripts/windows-folder.sh" "$OUT" "$QT" "$FOLDER"

  # The window's tests, offscreen: Qt's DLLs and the C++ runtime from the folder,
  # Qt Test's and the plugins from the cache, Qt's Japanese texts from Debian's
  # package, the IPA fonts from the system (Qt's offscreen platform on Windows reads
  # the fonts of one folder).
  to_windows() { echo "Z:${1//\//\\}"; }
  export WINEPATH="$(to_windows "$FOLDER");$(to_windows "$QT/bin")"
  mapfile -t window_tests < <(cd "$OUT" && find tests -name '*.exe' | sort)
  for program in "${window_tests[@]}"; do
    qt_test "$program" || continue
    step "$program"
    printf '[Paths]\r\nPrefix = %s\r\nTranslations = Z:/usr/share/qt6/translations\r\n' "Z:$QT" \
      >"$OUT/$(dirname "$program")/qt.conf"
    log=$OUT/$(basename "$program" .exe).log
    if (cd "$OUT/$(dirname "$program")" && QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=Z:/usr/share/fonts/opentype/ipafont-gothic \
        "$WINE" "$(basename "$program")" >"$log" 2>&1); then
      :
    else
      grep -E '^(FAIL!|XPASS|QFATAL|QWARN)|Loc:|Totals:' "$log" || tail -n 40 "$log"
      echo "FAILED: $program"
      failed=$((failed + 1))
    fi
    n=$(awk '/^Totals: [0-9]+ passed/ { n += $2 } END { print n + 0 }' "$log")
    passed=$((passed + n))
  done
  [ "$failed" -eq 0 ] || { echo "windows: $failed window test programs failed"; exit 1; }
  unset WINEPATH

  step "the window under Wine, from its folder"
  bash "$ROOT/scripts/windows-window.sh" "$FOLDER" "$OUT/tests/ui_windows/window_driver.exe" \
    "$LINUX/tests/ui_main/window_shot" "$LINUX_COMPOSE" "$OUT/window"
fi

step "done"
echo "windows tests: ${passed} passed, 0 failed"
