#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: the time from starting the process to the end of the first
# paint of its main window, for the program's main window and for a bare Qt main
# window of the same size, RUNS starts each (default 40), in turn, under a
# virtual X display. Prints both medians and their ratio, and when the program's
# window has built its hidden panels too (they follow the first paint).
# Usage: bench/startup/startup.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(realpath "${1:-build}")"
bench="$build/bench/bench_startup"
[ -x "$bench" ] || { echo "build $bench first (scripts/build)" >&2; exit 2; }

# A program directory with the tools and a settings file, as after the first run.
progdir="$(mktemp -d)"
trap 'rm -rf "$progdir"' EXIT
cp "$build"/bin/pkzip "$build"/bin/pkunzip "$build"/bin/zip2exe "$build"/bin/CTL3D.DLL "$progdir"/
mkdir -p "$progdir/work"
touch "$progdir/work/BACKUP.ZIP" "$progdir/work/notes.txt"
printf '%s\r\n' "$progdir" "12/21/96  $progdir/work/BACKUP.ZIP" "" "" "" "" "" > "$progdir/mordane.INI"

unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$progdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$progdir"
xvfb-run -a -s "-screen 0 1024x768x24" "$bench" compare "$progdir" "${RUNS:-40}"
