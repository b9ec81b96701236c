#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Choosing members of a large zipfile: pkunzip against Info-ZIP unzip on zipfiles of tiny members
# (default 70,000; MEMBERS=1000000 for the large one) made by Python's zipfile in a temporary
# directory, stored, in directories of 1,000, from a fixed seed.
#   chosen    1,000 members spread over the zipfile, named in a list file (pkunzip @list) and as
#             arguments (unzip, the same names); goal: pkunzip at most 0.5 x unzip's time
#   all-list  every member named in a list file, as the window hands it after Ctrl+A; goal: at most
#             1.1 x extracting the whole zipfile
#   whole     the whole zipfile, no names
# Every run extracts into a fresh directory; the rounds are interleaved and the median of each is
# shown with its peak memory (/usr/bin/time) and its ratio to the goal's reference.
#
# Usage: members.sh BIN_DIR
#   MEMBERS=n   members in the zipfile (default 70000)
#   CHOSEN=n    members chosen (default 1000)
#   ROUNDS=n    rounds (default 3)
set -euo pipefail
bin=${1:?usage: members.sh BIN_DIR}
bin=$(cd "$bin" && pwd)
members=${MEMBERS:-70000}
chosen=${CHOSEN:-1000}
rounds=${ROUNDS:-3}
[ -x "$bin/pkunzip" ] || { echo "no $bin/pkunzip" >&2; exit 2; }
for tool in unzip python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "missing: /usr/bin/time (package time)" >&2; exit 2; }
. "$(cd "$(dirname "$0")" && pwd)/stats.sh"
cpus=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')

work=$(mktemp -d "${TMPDIR:-/tmp}/members.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/times"
zip=$work/tiny.zip

echo "making $members members in $zip ..."
python3 - "$zip" "$members" "$chosen" "$work/chosen.lst" "$work/chosen.args" "$work/all.lst" <<'PY'
import random, sys, zipfile
path, count, chosen = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(24)
names = ["d%04d/f%07d.txt" % (i // 1000, i) for i in range(count)]
with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
    for name in names:
        z.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), b"%d\n" % rng.randrange(1 << 30))
picked = names[:: max(1, count // chosen)][:chosen]
with open(sys.argv[4], "w") as f:
    f.write("".join(n + "\r\n" for n in picked))
with open(sys.argv[5], "w") as f:
    f.write("".join(n + "\0" for n in picked))
# the window's list after Ctrl+A: the listed (lower-cased) names, CR LF
with open(sys.argv[6], "w") as f:
    f.write("".join(n + "\r\n" for n in names))
PY
echo "  $(stat -c %s "$zip") bytes; $chosen chosen"
sync

# measure NAME COMMAND...: runs COMMAND in a fresh out/, appends "seconds peak-KB" to times/NAME
measure() {
    local name=$1
    shift
    rm -rf "$work/out"
    mkdir "$work/out"
    (cd "$work/out" && /usr/bin/time -f '%e %M' -o "$work/times/$name.last" "$@" >/dev/null 2>"$work/times/$name.err") || {
        echo "FAILED: $name: $*" >&2
        tail -3 "$work/times/$name.err" >&2
        exit 1
    }
    tail -1 "$work/times/$name.last" >>"$work/times/$name"
    find "$work/out" -type f | wc -l >"$work/times/$name.files"
}

for ((round = 1; round <= rounds; ++round)); do
    echo "round $round of $rounds ..."
    measure pkunzip-chosen "$bin/pkunzip" -o -d "$zip" @"$work/chosen.lst" "$work/out/"
    measure unzip-chosen xargs -0 -a "$work/chosen.args" unzip -qq -o "$zip" -d "$work/out"
    measure pkunzip-all-list "$bin/pkunzip" -o -d "$zip" @"$work/all.lst" "$work/out/"
    measure pkunzip-whole "$bin/pkunzip" -o -d "$zip" "$work/out/"
done

row() { # row NAME REFERENCE GOAL
    local t m rt
    t=$(median "$work/times/$1" 1)
    m=$(median "$work/times/$1" 2)
    rt=$(median "$work/times/$2" 1)
    printf '  %-17s %8.2f s %9.1f MB %8s files %6s x %-17s goal %s\n' "$1" "$t" "$(awk -v k="$m" 'BEGIN { print k / 1024 }')" \
        "$(cat "$work/times/$1.files")" "$(ratio "$t" "$rt")" "$2" "$3"
}
echo
echo "medians of $rounds interleaved round(s), $cpus processors, $members members"
row pkunzip-chosen unzip-chosen "<= 0.5"
row unzip-chosen unzip-chosen ""
row pkunzip-all-list pkunzip-whole "<= 1.1"
row pkunzip-whole pkunzip-whole ""
