#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test: the plain build with all tests (core and windows,
# offscreen; the palette window's also on an X server of their own), the checks of
# the installed desktop files and of the Debian packages (built twice with
# dpkg-buildpackage, compared, checked by lintian and hardening-check, installed,
# tried and purged; as root), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and bounded runs of the fuzz targets (the BMP loader,
# the full-colour reader, the merge), and the Windows step (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
export QT_QPA_PLATFORM=offscreen
LOGS=$(mktemp -d)
trap 'rm -rf "$LOGS"' EXIT

echo "== plain build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS" | tee "$LOGS/plain"

echo "== desktop entry, metainfo, manual pages, icons"
bash scripts/check-desktop.sh build

# The package is installed and removed again, which needs root (as in CI).
if [ "$(id -u)" = 0 ]; then
  echo "== the Debian packages: built twice, lintian, hardening, installed, checked, purged"
  JOBS=$JOBS bash scripts/check-package.sh
else
  echo "== the Debian packages: skipped, installing them needs root"
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRELU_SANITIZE=ON -DMIRELU_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS" | tee "$LOGS/asan"

if command -v clang++ >/dev/null; then
  echo "== fuzz: the loader, the full-colour reader and the merge, ${FUZZ_SECONDS}s each"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIRELU_BUILD_FUZZ=ON -DMIRELU_BUILD_UI=OFF -DMIRELU_BUILD_TESTS=OFF -DMIRELU_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$JOBS" --target fuzz_load_bmp fuzz_full_colour fuzz_synthesis make_seeds
  bash fuzz/run.sh build-fuzz "$FUZZ_SECONDS"
fi
MIRELU_LINUX_BUILD=$PWD/build bash scripts/windows.sh  # Windows: mingw-w64 and Wine
# ctest stops the script (pipefail) on any failure, so reaching here means all passed.
total=$(awk '/tests passed, 0 tests failed out of/ { n += $NF } END { print n + 0 }' "$LOGS/plain" "$LOGS/asan")
echo "tests: ${total} passed, 0 failed"
