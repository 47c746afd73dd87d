#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the benchmarks RUNS times (default 7) and prints, for every operation, the
# median over the runs of its time divided by its floor's time in the same run:
#   scripts/bench.sh [build folder] [runs] [filter]
# Needs python3. Each benchmark BM_X is paired with BM_XFloor (BM_X/manual_time with
# BM_XFloor/manual_time, BM_X/16 with BM_XFloor/16), each argument a line of its own;
# a filter (a regular expression) runs only the benchmarks whose names match it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-7}
FILTER=${3:-.}
cmake --build "$BUILD" --target mirelu_bench -j"${JOBS:-2}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((run = 1; run <= RUNS; run++)); do
  "$BUILD/bench/mirelu_bench" --benchmark_format=json --benchmark_min_time=0.3 --benchmark_filter="$FILTER" \
    >"$work/run-$run.json" 2>/dev/null
done
python3 - "$work" <<'PY'
import glob, json, statistics, sys
runs = [json.load(open(p))["benchmarks"] for p in sorted(glob.glob(sys.argv[1] + "/run-*.json"))]
ratios = {}
for run in runs:
    times = {b["name"]: b["real_time"] for b in run}
    for name, t in times.items():
        base, slash, rest = name.partition("/")
        floor = times.get(base + "Floor" + slash + rest)
        if floor and not base.endswith("Floor"):
            ratios.setdefault(name, []).append(t / floor)
print(f"{'operation':40} {'median ratio':>12} {'min':>6} {'max':>6}   ({len(runs)} paired runs)")
for name, r in ratios.items():
    print(f"{name:40} {statistics.median(r):12.2f} {min(r):6.2f} {max(r):6.2f}")
PY
