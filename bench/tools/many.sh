#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# pkzip against Info-ZIP zip on archives of many tiny members: making one from a tree, from a list
# file of every file (the way the window hands its chosen files over: `-rp @temp.lst`, against
# `zip -@`), adding one file to it, and setting only its comment; then pkunzip against Info-ZIP
# unzip extracting the whole archive made from the tree. The corpora (COUNT files of 1 to
# 64 bytes in directories of 1,000, from a fixed seed) are built in a temporary directory. Every
# command runs once per round, the rounds interleaved; the median time and peak memory
# (/usr/bin/time) of each are shown with the ratio to zip's (unzip's).
#
# Usage: many.sh BIN_DIR [COUNT ...]     (default: 70000 1000000; the larger takes a few GB of disk)
#   ROUNDS=n   rounds (default 3)
set -euo pipefail
bin=${1:?usage: many.sh BIN_DIR [COUNT ...]}
bin=$(cd "$bin" && pwd)
shift
counts=("$@")
((${#counts[@]})) || counts=(70000 1000000)
rounds=${ROUNDS:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/stats.sh"
for tool in pkzip pkunzip; do
    [ -x "$bin/$tool" ] || { echo "no $bin/$tool" >&2; exit 2; }
done
for tool in zip unzip python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "missing: /usr/bin/time (package time)" >&2; exit 2; }
cpus=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')

work=$(mktemp -d "${TMPDIR:-/tmp}/many.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/times"

# measure NAME DIR INPUT COMMAND...: runs COMMAND in DIR with INPUT on its standard input, appends
# "seconds peak-KB" to times/NAME
measure() {
    local name=$1 dir=$2 input=$3
    shift 3
    (cd "$dir" && /usr/bin/time -f '%e %M' -o "$work/times/$name.last" "$@" <"$input" >/dev/null 2>"$work/times/$name.err") || {
        echo "FAILED: $name: $*" >&2
        tail -3 "$work/times/$name.err" >&2
        exit 1
    }
    tail -1 "$work/times/$name.last" >>"$work/times/$name"
}

for count in "${counts[@]}"; do
    src=$work/$count/src out=$work/$count/out
    mkdir -p "$src" "$out"
    echo "building $count tiny files ..."
    python3 "$here/make_corpus.py" tiny "$src" "$count"
    find "$src" -type f | sort >"$work/$count/list"
    printf 'one more\n' >"$work/$count/extra.txt"
    printf 'A comment for the whole archive\n' >"$work/$count/comment"
    sync
    for ((round = 1; round <= rounds; ++round)); do
        echo "  round $round of $rounds ..."
        rm -f "$out"/*.zip
        measure "$count.pkzip-tree" "$src" /dev/null "$bin/pkzip" "$out/p.zip" -rp "$src/*.*"
        measure "$count.zip-tree" "$src" /dev/null zip -q -r "$out/z.zip" .
        measure "$count.pkzip-list" "$src" "$work/$count/list" "$bin/pkzip" "$out/pl.zip" -rp "@$work/$count/list"
        measure "$count.zip-list" "$src" "$work/$count/list" zip -q "$out/zl.zip" -@
        cp "$out/p.zip" "$out/p1.zip"
        cp "$out/z.zip" "$out/z1.zip"
        measure "$count.pkzip-add" "$work/$count" /dev/null "$bin/pkzip" "$out/p1.zip" extra.txt
        measure "$count.zip-add" "$work/$count" /dev/null zip -q "$out/z1.zip" extra.txt
        measure "$count.pkzip-comment" "$work/$count" "$work/$count/comment" "$bin/pkzip" "$out/p1.zip" -z
        measure "$count.zip-comment" "$work/$count" "$work/$count/comment" zip -q -z "$out/z1.zip"
        rm -rf "$out/px" "$out/ux"
        mkdir -p "$out/px" "$out/ux"
        measure "$count.pkunzip-extract" "$out" /dev/null "$bin/pkunzip" -d -o "$out/p.zip" "$out/px/"
        measure "$count.unzip-extract" "$out" /dev/null unzip -q -o "$out/p.zip" -d "$out/ux"
        rm -rf "$out/px" "$out/ux"
        if ((round == 1)); then
            members=$(python3 -c 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).infolist()))' "$out/pl.zip")
            [ "$members" = "$count" ] || { echo "the list file's zipfile holds $members members, not $count" >&2; exit 1; }
        fi
    done
    rm -rf "$src" "$out"
done

row() { # row COUNT WORK [OURS THEIRS]: OURS (pkzip) against THEIRS (zip)
    local t m rt rm ours=${3:-pkzip} theirs=${4:-zip}
    t=$(median "$work/times/$1.$ours-$2" 1) m=$(median "$work/times/$1.$ours-$2" 2)
    rt=$(median "$work/times/$1.$theirs-$2" 1) rm=$(median "$work/times/$1.$theirs-$2" 2)
    printf '  %-9s %8.2f s %8.2f s %6s %9.1f MB %9.1f MB %6s\n' "$2" "$t" "$rt" "$(ratio "$t" "$rt")" \
        "$(awk -v k="$m" 'BEGIN { print k / 1024 }')" "$(awk -v k="$rm" 'BEGIN { print k / 1024 }')" "$(ratio "$m" "$rm")"
}
echo
echo "medians of $rounds interleaved round(s), $cpus processors; ratio = pkzip's / zip's (pkunzip's / unzip's)"
for count in "${counts[@]}"; do
    echo
    echo "$count tiny files in directories of 1,000"
    printf '  %-9s %10s %10s %6s %12s %12s %6s\n' "work" "pkzip" "zip" "ratio" "pkzip peak" "zip peak" "ratio"
    row "$count" tree
    row "$count" list
    row "$count" add
    row "$count" comment
    printf '  %-9s %10s %10s\n' "" "pkunzip" "unzip"
    row "$count" extract pkunzip unzip
    printf '  list / tree (pkzip): %s\n' "$(ratio "$(median "$work/times/$count.pkzip-list" 1)" "$(median "$work/times/$count.pkzip-tree" 1)")"
done
