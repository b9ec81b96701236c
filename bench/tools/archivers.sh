#!/usr/bin/env bash
# Compresses and extracts one generated tree (about 2,000 files, 200 MB) with the project's
# pkzip/pkunzip and with Info-ZIP zip/unzip, and prints the times and their ratios.
# Usage: archivers.sh BIN_DIR [FILES] [BYTES]
set -euo pipefail
bin=${1:?usage: archivers.sh BIN_DIR [FILES] [BYTES]}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_tree.py" "$work/tree" "${2:-2000}" "${3:-209715200}"
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sm "$work/tree" | cut -f1) MB"
sync

seconds() { # runs the command, prints its wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk "BEGIN { print $end - $start }"
}

ours_zip=$(seconds "$bin/pkzip" -ex "$work/ours.zip" -rp "$work/tree/*.*")
ours_unzip=$(seconds "$bin/pkunzip" "$work/ours.zip" -d "$work/ours.out/")
theirs_zip=$(cd "$work/tree" && seconds zip -9 -r -q "$work/theirs.zip" .)
theirs_unzip=$(seconds unzip -q "$work/theirs.zip" -d "$work/theirs.out")

diff -r "$work/tree" "$work/ours.out" >/dev/null && echo "pkunzip output matches the tree" || echo "pkunzip output DIFFERS"
printf '%-22s %9s %9s %8s\n' "" "ours (s)" "Info-ZIP" "ratio"
printf '%-22s %9.2f %9.2f %8.2f\n' "compress (-ex / -9)" "$ours_zip" "$theirs_zip" "$(awk "BEGIN { print $ours_zip / $theirs_zip }")"
printf '%-22s %9.2f %9.2f %8.2f\n' "extract" "$ours_unzip" "$theirs_unzip" "$(awk "BEGIN { print $ours_unzip / $theirs_unzip }")"
printf '%-22s %9d %9d\n' "zipfile size (bytes)" "$(stat -c %s "$work/ours.zip")" "$(stat -c %s "$work/theirs.zip")"
echo "ratio = ours / Info-ZIP; at most 1.00 meets the goal"
