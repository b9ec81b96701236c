#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists a generated archive of 100,000 members with the reader's walk and with
# Info-ZIP's `unzip -l` in the same run, and times how long the contents view
# takes to show them all; prints the times and the ratios to `unzip -l`. Then
# the window's peak memory (VmHWM) with the archive listed, every line chosen
# with Ctrl+A and the view run through (goal: under 300 MB at 1,000,000 members).
# Usage: reader.sh BENCH_BIN_DIR [MEMBERS]
#   (BENCH_BIN_DIR holds bench_zip_reader and bench_view_memory)
set -euo pipefail
bin=${1:?usage: reader.sh BENCH_BIN_DIR [MEMBERS]}
members=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/many.zip" "$members" <<'PY'
import sys, zipfile
path, count = sys.argv[1], int(sys.argv[2])
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(count):
        z.writestr('Project/dir%03d/File_%06d.txt' % (i // 1000, i), b'member %d\n' % i)
    z.comment = b'%d members' % count
PY
echo "archive: $members members, $(stat -c %s "$work/many.zip") bytes"
cat "$work/many.zip" >/dev/null # both readers start from the page cache

best_unzip() { # best wall time of five runs of unzip -l, in seconds
    local best=999 start end t
    for _ in 1 2 3 4 5; do
        start=$(date +%s.%N)
        unzip -l "$work/many.zip" >/dev/null
        end=$(date +%s.%N)
        t=$(awk "BEGIN { print $end - $start }")
        best=$(awk "BEGIN { print ($t < $best) ? $t : $best }")
    done
    echo "$best"
}

unzip_l=$(best_unzip)
out=$(QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/bench_zip_reader" "$work/many.zip" 5)
listed=$(awk '/^members/ { print $2 }' <<<"$out")
walk=$(awk '/^walk_seconds/ { print $2 }' <<<"$out")
view=$(awk '/^view_seconds/ { print $2 }' <<<"$out")
[ "$listed" = "$members" ] || { echo "the walk listed $listed members, not $members"; exit 1; }

printf '%-28s %9s %8s %6s\n' "" "seconds" "ratio" "goal"
printf '%-28s %9.4f\n' "unzip -l" "$unzip_l"
printf '%-28s %9.4f %8.3f %6s\n' "reader walk" "$walk" "$(awk "BEGIN { print $walk / $unzip_l }")" "0.2"
printf '%-28s %9.4f %8.3f %6s\n' "contents view filled" "$view" "$(awk "BEGIN { print $view / $unzip_l }")" "1.0"
echo "ratio = time / unzip -l time; at most the goal meets it"

memory=$(QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/bench_view_memory" "$work/many.zip")
chosen=$(awk '/^chosen/ { print $2 }' <<<"$memory")
[ "$chosen" = "$members" ] || { echo "Ctrl+A chose $chosen lines, not $members"; exit 1; }
before=$(awk '/^hwm_before_kb/ { print $2 }' <<<"$memory")
peak=$(awk '/^hwm_kb/ { print $2 }' <<<"$memory")
listed=$(awk '/^list_seconds/ { print $2 }' <<<"$memory")
echo
echo "processors: $(nproc)"
printf '%-40s %9s\n' "" "MB"
printf '%-40s %9.1f\n' "window shown, nothing listed (VmHWM)" "$(awk "BEGIN { print $before / 1024 }")"
printf '%-40s %9.1f   (listed in %.3f s)\n' "listed, Ctrl+A, view run through (VmHWM)" \
    "$(awk "BEGIN { print $peak / 1024 }")" "$listed"
echo "goal: under 300 MB at 1,000,000 members"
