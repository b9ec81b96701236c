#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layers and what each may include of the project (a header of another
# top-level folder, "folder/..."; a climb out with "../" is never allowed):
#   state/          nothing but state/
#   platform/       platform/ (its widget half platform/gui/ also resources/)
#   modules/        modules/, state/ and the core half of platform/
#   forms/, main.cpp, resources/   anything of the program, nothing of tests/
#   tools/          nothing of the program's folders, nothing of tests/
# The core library (state/, modules/ and the core half of platform/) links Qt
# Core only: none of its sources may include Gui or Widgets headers either.
cd "$1" || exit 2

passed=0
failed=0

# Counts a rule as passed when nothing breaks it. Usage: report RULE BAD_LINES
report() {
  if [ -n "$2" ]; then
    echo "FAIL: $1"
    echo "$2"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

# Project includes of the files that break a rule. Usage: check RULE ALLOWED FILES...
# ALLOWED: an extended regular expression the included path must match.
check() {
  local rule=$1 allowed=$2
  shift 2
  local bad
  bad=$(awk -v allowed="$allowed" '
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^">]+[">]/) {
      path = substr($0, RSTART, RLENGTH)
      sub(/^[^<"]*[<"]/, "", path)
      sub(/[">]$/, "", path)
      project = path ~ /^\.\.\// || path ~ /^(state|modules|platform|forms|resources|tests|tools)\//
      if (project && path !~ allowed)
        printf "%s:%d: %s\n", FILENAME, FNR, $0
    }' "$@" </dev/null)
  report "$rule" "$bad"
}

shopt -s nullglob
state=(state/*.h state/*.cpp)
platform_core=(platform/*.h platform/*.cpp)
platform_gui=(platform/gui/*.h platform/gui/*.cpp)
modules=(modules/*.h modules/*.cpp)
windows=(forms/*.h forms/*.cpp main.cpp resources/*.h resources/*.cpp resources/*/*.cpp)
mapfile -t tools < <(find tools -name '*.h' -o -name '*.cpp' | sort)

check "state/ includes nothing above itself" '^state/' "${state[@]}"
check "platform/ includes only platform/" '^platform/[^/]+$' "${platform_core[@]}"
check "platform/gui/ includes only platform/ and resources/" '^(platform|resources)/' "${platform_gui[@]}"
check "modules/ includes nothing above itself" '^(modules/|state/|platform/[^/]+$)' "${modules[@]}"
check "the windows include nothing of the tests" '^(state|modules|platform|forms|resources)/' "${windows[@]}"
check "tools/ includes nothing of the program or the tests" '^tools/' "${tools[@]}"

core=("${state[@]}" "${platform_core[@]}" "${modules[@]}")
above=$(grep -nE '#include *[<"](Qt(Gui|Widgets)/|Q(Widget|Application|Painter|Pixmap|Image|MessageBox|Dialog|Label|MainWindow)\b)' \
  "${core[@]}")
report "the core includes nothing above Qt Core" "$above"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
