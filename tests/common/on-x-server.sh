#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an X server of its own (Xvfb, 1600 x 1000 pixels, 24 bits), with
# Qt's X platform; exits with the command's status, or 77 (skipped) without Xvfb.
#   tests/common/on-x-server.sh command [arguments...]
set -uo pipefail
command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
display_file=$(mktemp)
# -noreset: the server must not start afresh while the command's first client connects.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1600x1000x24 3>"$display_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$display_file") QT_QPA_PLATFORM=xcb "$@"
