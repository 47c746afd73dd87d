#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The composer against its plain C floor (bench/compose_floor.c), as whole processes:
#   scripts/bench-compose.sh [build folder] [pairs]
# For each list (1, 16 and 255 pictures that fill the palette between them, and 255
# rows of one picture) it runs `mirelu-compose -o` and the floor in turn, PAIRS times
# (default 21, the order swapped every pair), takes each process's CPU time (user +
# system, from the kernel's accounting of the finished child) and prints the median
# of the paired ratios composer / floor, with their spread. The two results are
# compared first: the same palette and pixels, or the script stops. Last, a list of
# 100,000 rows of one picture is composed once, with its CPU time and peak memory
# against the bound of 5 s and 200 MB. Needs python3.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
PAIRS=${2:-21}
cmake --build "$BUILD" --target mirelu-compose compose-floor -j"${JOBS:-2}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$(realpath "$BUILD/tools/mirelu-compose")" "$(realpath "$BUILD/bench/compose-floor")" "$work" "$PAIRS" <<'PY'
import os, statistics, struct, subprocess, sys

composer, floor, work, pairs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
W, H = 320, 400

def write_picture(path, colors, seed):
    palette = b"".join(struct.pack("<BBBB", (i * 37 + seed) & 255, (i * 11) & 255, (seed * 5) & 255, 0)
                       for i in range(256))
    row = lambda j: bytes((x // 7 + 3 * j + seed) % colors for x in range(W))
    pixels = b"".join(row(j) for j in range(H))
    head = struct.pack("<2sIHHI", b"BM", 1078 + len(pixels), 0, 0, 1078)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(pixels), 0, 0, 256, 0)
    with open(path, "wb") as f:
        f.write(head + info + palette + pixels)

def make_list(name, pictures, rows_each, colors):
    folder = os.path.join(work, name)
    os.mkdir(folder)
    lines = []
    for n in range(pictures):
        picture = f"p{n}.bmp"
        write_picture(os.path.join(folder, picture), colors, n)
        lines += [f"picture {picture}"] * rows_each
    with open(os.path.join(folder, "list.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return folder

def run(command, folder):
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, cwd=folder, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit(f"{command[0]} failed in {folder}")
    return usage

def cpu(command, folder):
    usage = run(command, folder)
    return usage.ru_utime + usage.ru_stime

cases = [("1 picture", 1, 1, 256), ("16 pictures", 16, 1, 16), ("255 pictures", 255, 1, 1),
         ("255 rows of one picture", 1, 255, 1)]
print(f"{'list':26} {'median ratio':>12} {'min':>6} {'max':>6} {'composer ms':>12} {'floor ms':>9}"
      f"   ({pairs} paired runs, CPU time)")
for label, pictures, rows_each, colors in cases:
    folder = make_list(label.replace(" ", "-"), pictures, rows_each, colors)
    a = [composer, "-o", "composer.bmp", "list.txt"]
    b = [floor, "floor.bmp", "list.txt"]
    cpu(a, folder), cpu(b, folder)  # warm-up, and the two results to compare
    results = [open(os.path.join(folder, n), "rb").read() for n in ("composer.bmp", "floor.bmp")]
    if results[0][54:] != results[1][54:]:
        sys.exit(f"{label}: the composer and the floor made different pictures")
    ratios, times_a, times_b = [], [], []
    for k in range(pairs):
        if k % 2:
            tb, ta = cpu(b, folder), cpu(a, folder)
        else:
            ta, tb = cpu(a, folder), cpu(b, folder)
        times_a.append(ta)
        times_b.append(tb)
        ratios.append(ta / max(tb, 1e-6))
    print(f"{label:26} {statistics.median(ratios):12.2f} {min(ratios):6.2f} {max(ratios):6.2f}"
          f" {1000 * statistics.median(times_a):12.2f} {1000 * statistics.median(times_b):9.2f}")

# Memory follows the distinct pictures: rows of one file share its picture.
folder = make_list("100000-rows", 1, 100000, 16)
usage = run([composer, "-o", "composer.bmp", "list.txt"], folder)
seconds, megabytes = usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024
verdict = "within" if seconds <= 5 and megabytes <= 200 else "OVER"
print(f"100,000 rows of one picture: {seconds:.2f} s CPU, {megabytes:.0f} MB peak ({verdict} 5 s and 200 MB)")
PY
