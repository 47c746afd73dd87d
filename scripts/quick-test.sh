#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the tests of one folder, for a quick check while working on it:
#   scripts/quick-test.sh LAYER [ARGS...]
# LAYER is a folder of the layout table in README (platform, picture, items,
# itemlist, toolkit, dropacc, ui, tools, docs); ARGS go to ctest (-R Load, -V).
# The build folder is $BUILD_DIR, "build" by default, configured with ccache if new.
set -euo pipefail

usage() {
  echo "usage: $0 LAYER [ARGS...]   (LAYER: platform picture items itemlist toolkit dropacc ui tools docs)" >&2
  exit 2
}
[ $# -ge 1 ] || usage
layer=${1%/}
shift

# Each folder's test group: its targets and the folders of tests/ that hold them.
case "$layer" in
  platform | picture | items | itemlist | tools | docs) groups=("$layer") ;;
  toolkit | dropacc) groups=(ui_main) ;;  # the controls, the window services and drops
  ui) groups=(ui_main ui_dialogs ui_palette ui_realbmp) ;;
  *) usage ;;
esac
targets=()
for group in "${groups[@]}"; do targets+=("test_$group"); done

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" "${launcher[@]}" > /dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
failed=0
for group in "${groups[@]}"; do
  ctest --test-dir "$build/tests/$group" --output-on-failure "$@" || failed=1
done
exit $failed
