# SPDX-License-Identifier: GPL-3.0-or-later
# The figures the tool benchmarks print, sourced by them.

# median FILE COLUMN: the median of that column of the file's lines
median() {
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# ratio A B: A / B with two decimals, "-" when B is 0
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
