#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the project's pkzip/pkunzip with Info-ZIP zip/unzip (and bsdtar and 7z where installed)
# on four corpora that it builds in a temporary directory from fixed seeds:
#   tree    a copy of a real source tree (/usr/include unless TREE=dir is given)
#   small   100,000 files of 1-4 KB
#   mixed   one 1 GiB file of mixed data
#   random  200 MB of random data
# Every tool runs once per round, the rounds interleaved, and the median of each is shown with its
# peak memory (/usr/bin/time). Then pkzip -ex on the mixed file on 1, 2, 4 and all processors.
#
# Usage: archivers.sh BIN_DIR [--quick]
#   --quick     10,000 small files, 128 MiB mixed, 32 MB random, a smaller tree, one round
#   ROUNDS=n    rounds (default 3, 1 with --quick)
#   PEERS=0     leaves out bsdtar (-9) and 7z (-mx=5: its -mx=9 takes minutes for one large file)
#   CORPORA="tree small"  only these corpora
set -euo pipefail
bin=${1:?usage: archivers.sh BIN_DIR [--quick]}
bin=$(cd "$bin" && pwd)
quick=0
[ "${2:-}" = "--quick" ] && quick=1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/stats.sh"
for tool in pkzip pkunzip; do
    [ -x "$bin/$tool" ] || { echo "no $bin/$tool" >&2; exit 2; }
done
for tool in zip unzip python3 taskset; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "missing: /usr/bin/time (package time)" >&2; exit 2; }

if ((quick)); then
    small_files=10000 mixed_bytes=$((128 << 20)) random_bytes=$((32 << 20)) rounds=${ROUNDS:-1}
    tree_source=${TREE:-/usr/include/c++}
else
    small_files=100000 mixed_bytes=$((1 << 30)) random_bytes=200000000 rounds=${ROUNDS:-3}
    tree_source=${TREE:-/usr/include}
fi
corpora=${CORPORA:-tree small mixed random}
peers=()
if [ "${PEERS:-1}" != 0 ]; then
    command -v bsdtar >/dev/null && peers+=(bsdtar)
    command -v 7z >/dev/null && peers+=(7z)
fi
cpus=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')

work=$(mktemp -d "${TMPDIR:-/tmp}/archivers.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/out" "$work/times"

echo "building the corpora in $work ..."
for corpus in $corpora; do
    case $corpus in
    tree) [ -d "$tree_source" ] || { echo "no tree at $tree_source (give TREE=dir)" >&2; exit 2; }
          # links resolved and hidden files left out, as pkzip leaves them out
          cp -rL "$tree_source" "$work/corpus/tree"
          find "$work/corpus/tree" -name '.*' -prune -exec rm -rf {} + ;;
    small) python3 "$here/make_corpus.py" small "$work/corpus/small" "$small_files" ;;
    mixed) mkdir "$work/corpus/mixed"
           python3 "$here/make_corpus.py" mixed "$work/corpus/mixed/mixed.bin" "$mixed_bytes" ;;
    random) mkdir "$work/corpus/random"
            python3 "$here/make_corpus.py" random "$work/corpus/random/random.bin" "$random_bytes" ;;
    *) echo "unknown corpus $corpus" >&2; exit 2 ;;
    esac
    echo "  $corpus: $(find "$work/corpus/$corpus" -type f | wc -l) files, $(du -sm "$work/corpus/$corpus" | cut -f1) MB"
done
sync

# measure NAME DIR COMMAND...: runs COMMAND in DIR, appends "seconds peak-KB" to times/NAME
measure() {
    local name=$1 dir=$2
    shift 2
    (cd "$dir" && /usr/bin/time -f '%e %M' -o "$work/times/$name.last" "$@" >/dev/null 2>"$work/times/$name.err") || {
        echo "FAILED: $name: $*" >&2
        tail -3 "$work/times/$name.err" >&2
        exit 1
    }
    tail -1 "$work/times/$name.last" >>"$work/times/$name"
}
fresh() { rm -rf "$1"; mkdir -p "$1"; }

for ((round = 1; round <= rounds; ++round)); do
    echo "round $round of $rounds ..."
    for corpus in $corpora; do
        src=$work/corpus/$corpus
        out=$work/out/$corpus
        mkdir -p "$out"
        # compression, each tool in turn
        rm -f "$out"/*.zip
        measure "$corpus.pkzip-ex" "$src" "$bin/pkzip" -ex "$out/pkzip-ex.zip" -rp "$src/*.*"
        measure "$corpus.zip-9" "$src" zip -9 -r -q "$out/zip-9.zip" .
        measure "$corpus.pkzip" "$src" "$bin/pkzip" "$out/pkzip.zip" -rp "$src/*.*"
        measure "$corpus.zip-6" "$src" zip -6 -r -q "$out/zip-6.zip" .
        for peer in "${peers[@]}"; do
            case $peer in
            bsdtar) measure "$corpus.bsdtar-9" "$src" bsdtar --format zip --options zip:compression-level=9 -cf "$out/bsdtar-9.zip" . ;;
            7z) measure "$corpus.7z-5" "$src" 7z a -tzip -mx=5 -mmt=on "$out/7z-5.zip" . ;;
            esac
        done
        # extraction of the same zipfile (pkzip -ex's) by each tool
        fresh "$out/x"; measure "$corpus.pkunzip" "$out/x" "$bin/pkunzip" -d -o "$out/pkzip-ex.zip" "$out/x/"
        if ((round == 1)); then
            diff -r "$src" "$out/x" >/dev/null || { echo "pkunzip's output differs from the $corpus corpus" >&2; exit 1; }
        fi
        fresh "$out/x"; measure "$corpus.unzip" "$out/x" unzip -q -o "$out/pkzip-ex.zip" -d "$out/x"
        for peer in "${peers[@]}"; do
            case $peer in
            bsdtar) fresh "$out/x"; measure "$corpus.bsdtar-x" "$out/x" bsdtar -xf "$out/pkzip-ex.zip" -C "$out/x" ;;
            7z) fresh "$out/x"; measure "$corpus.7z-x" "$out/x" 7z x -y -mmt=on "-o$out/x" "$out/pkzip-ex.zip" ;;
            esac
        done
        rm -rf "$out/x"
        for zip in "$out"/*.zip; do
            stat -c %s "$zip" >>"$work/times/$corpus.size.$(basename "$zip" .zip)"
        done
        unzip -tq "$out/pkzip-ex.zip" >/dev/null || { echo "unzip -t fails on pkzip's $corpus zipfile" >&2; exit 1; }
    done
done

row() { # row CORPUS NAME REFERENCE [SIZE-NAME]
    local corpus=$1 name=$2 reference=$3 sizename=${4:-}
    local t m rt size="" sratio=""
    t=$(median "$work/times/$corpus.$name" 1)
    m=$(median "$work/times/$corpus.$name" 2)
    rt=$(median "$work/times/$corpus.$reference" 1)
    if [ -n "$sizename" ]; then
        size=$(median "$work/times/$corpus.size.$sizename" 1)
        sratio=$(ratio "$size" "$(median "$work/times/$corpus.size.$reference" 1)")
    fi
    printf '  %-12s %8.2f s %8s %9.1f MB %13s %7s\n' "$name" "$t" "$(ratio "$t" "$rt")" "$(awk -v k="$m" 'BEGIN { print k / 1024 }')" "$size" "$sratio"
}

echo
echo "medians of $rounds interleaved round(s), $cpus processors; ratio = this tool's / the reference's"
for corpus in $corpora; do
    echo
    echo "$corpus: $(find "$work/corpus/$corpus" -type f | wc -l) files, $(find "$work/corpus/$corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') bytes"
    printf '  %-12s %10s %8s %12s %13s %7s\n' "compress" "time" "ratio" "peak memory" "zipfile" "size"
    row "$corpus" zip-9 zip-9 zip-9
    row "$corpus" pkzip-ex zip-9 pkzip-ex
    for peer in "${peers[@]}"; do
        case $peer in
        bsdtar) row "$corpus" bsdtar-9 zip-9 bsdtar-9 ;;
        esac
    done
    row "$corpus" zip-6 zip-6 zip-6
    row "$corpus" pkzip zip-6 pkzip
    for peer in "${peers[@]}"; do
        [ "$peer" = 7z ] && row "$corpus" 7z-5 zip-6 7z-5
    done
    printf '  %-12s (of pkzip -ex'"'"'s zipfile)\n' "extract"
    row "$corpus" unzip unzip
    row "$corpus" pkunzip unzip
    for peer in "${peers[@]}"; do
        case $peer in
        bsdtar) row "$corpus" bsdtar-x unzip ;;
        7z) row "$corpus" 7z-x unzip ;;
        esac
    done
done

# pkzip on 1, 2, 4 and all processors, on the mixed file (or the first corpus built)
scale=mixed
[[ " $corpora " == *" mixed "* ]] || scale=${corpora%% *}
echo
echo "pkzip -ex on $scale by processors (taskset, one run each)"
printf '  %-10s %10s %10s %12s\n' "processors" "time" "speed-up" "peak memory"
one=""
for n in 1 2 4 "$cpus"; do
    ((n <= cpus)) || continue
    rm -f "$work/out/scale.zip"
    list=$(python3 -c "import os, sys; print(','.join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))" "$n")
    measure "scale.$n" "$work/corpus/$scale" taskset -c "$list" "$bin/pkzip" -ex "$work/out/scale.zip" -rp "$work/corpus/$scale/*.*"
    t=$(median "$work/times/scale.$n" 1)
    m=$(median "$work/times/scale.$n" 2)
    [ -n "$one" ] || one=$t
    printf '  %-10s %8.2f s %10s %9.1f MB\n' "$n" "$t" "$(ratio "$one" "$t")" "$(awk -v k="$m" 'BEGIN { print k / 1024 }')"
done
