#!/usr/bin/env bash
# The build's layer rules: a small project of layers builds when every include points down and
# fails, naming the file, on an upward include, a Qt include in a toolkit-free layer, a type of a
# higher layer declared ahead, a file over 600 lines, a circle of layers and a folder that is no
# layer. Then the program's own rules, as
# the build wrote them, reject an upward include in the rules layer.
set -uo pipefail
source_dir="$1"
build_dir="$2"
fail() { echo "FAIL: $*"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A project with layers low <- high, each a folder under src/.
make_project() {
    local dir="$1"
    mkdir -p "$dir/src/low" "$dir/src/high"
    cat >"$dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(layers LANGUAGES CXX)
list(APPEND CMAKE_MODULE_PATH "$source_dir/cmake")
include(KhLayers)
add_library(kh_options INTERFACE)
add_subdirectory(src/low)
add_subdirectory(src/high)
kh_check_layers(ROOT \${CMAKE_SOURCE_DIR}/src)
CMAKE
    echo 'kh_add_layer(NAME low TOOLKIT_FREE SOURCES low.cpp)' >"$dir/src/low/CMakeLists.txt"
    echo 'kh_add_layer(NAME high SOURCES high.cpp DEPENDS low)' >"$dir/src/high/CMakeLists.txt"
    printf '#pragma once\nint Low();\n' >"$dir/src/low/low.h"
    printf '#include "low/low.h"\nint Low() { return 1; }\n' >"$dir/src/low/low.cpp"
    printf '#pragma once\nint High();\n' >"$dir/src/high/high.h"
    printf '#include "high/high.h"\n#include "low/low.h"\nint High() { return Low() + 1; }\n' >"$dir/src/high/high.cpp"
}
configure() { cmake -S "$1" -B "$1/build" >"$1/configure.log" 2>&1; }
build() { cmake --build "$1/build" >"$1/build.log" 2>&1; }

make_project "$work/good"
configure "$work/good" || fail "a project of downward includes does not configure: $(cat "$work/good/configure.log")"
build "$work/good" || fail "a project of downward includes does not build: $(cat "$work/good/build.log")"

make_project "$work/upward"
printf '#include "low/low.h"\n#include "high/high.h"\nint Low() { return 1; }\n' >"$work/upward/src/low/low.cpp"
configure "$work/upward" || fail "the upward project does not configure"
build "$work/upward" && fail "an upward include builds"
grep -q 'low.cpp: #include "high/high.h"' "$work/upward/build.log" || fail "the upward include is not named: $(cat "$work/upward/build.log")"

make_project "$work/qt"
printf '#include <QString>\n#include "low/low.h"\nint Low() { return 1; }\n' >"$work/qt/src/low/low.cpp"
configure "$work/qt" || fail "the Qt project does not configure"
build "$work/qt" && fail "a Qt include in a toolkit-free layer builds"
grep -q 'low is toolkit-free and must not include Qt' "$work/qt/build.log" || fail "the Qt include is not named: $(cat "$work/qt/build.log")"

make_project "$work/long"
{ printf '#include "low/low.h"\nint Low() { return 1; }\n'; for i in $(seq 1 600); do echo "// line $i"; done; } >"$work/long/src/low/low.cpp"
configure "$work/long" || fail "the long project does not configure"
build "$work/long" && fail "a source file over 600 lines builds"
grep -q 'low.cpp: 602 lines' "$work/long/build.log" || fail "the long file is not named: $(cat "$work/long/build.log")"

make_project "$work/ahead"
printf '#pragma once\nstruct THigh\n{\n    int x;\n};\nint High();\n' >"$work/ahead/src/high/high.h"
printf '#pragma once\nstruct THigh;\nint Low();\n' >"$work/ahead/src/low/low.h"
configure "$work/ahead" || fail "the ahead project does not configure"
build "$work/ahead" && fail "a lower layer declaring a higher layer's type ahead builds"
grep -q 'low.h: declares THigh ahead, a type of high' "$work/ahead/build.log" || fail "the declaration is not named: $(cat "$work/ahead/build.log")"

make_project "$work/circle"
echo 'kh_add_layer(NAME low SOURCES low.cpp DEPENDS high)' >"$work/circle/src/low/CMakeLists.txt"
configure "$work/circle" && fail "a circle of layers configures"
grep -q 'in a circle: .*low -> high -> low\|in a circle: .*high -> low -> high' "$work/circle/configure.log" \
    || fail "the circle is not named: $(cat "$work/circle/configure.log")"

make_project "$work/stray"
mkdir -p "$work/stray/src/stray"
configure "$work/stray" && fail "a folder that is no layer configures"
grep -q 'stray is no layer' "$work/stray/configure.log" || fail "the stray folder is not named: $(cat "$work/stray/configure.log")"

# The program's rules layer, by the rules the build wrote for it, may include neither the fit above
# it nor the window's views.
mkdir -p "$work/rules"
printf '#include "rules/calc.h"\n#include "fit/fit.h"\n#include "ui/fit_form.h"\n' >"$work/rules/upward.cpp"
rules="$build_dir/layers/kh_rules.cmake"
[ -f "$rules" ] || fail "the build wrote no rules for kh_rules at $rules"
if out="$(cmake -DRULES="$rules" -DSTAMP="$work/stamp" -DFILES_DIR="$work/rules" -P "$source_dir/cmake/CheckLayer.cmake" 2>&1)"; then
    fail "the rules layer may include fit/ and ui/"
fi
grep -q 'upward.cpp: #include "fit/fit.h"' <<<"$out" || fail "the rules layer's upward include of fit/ is not named: $out"
grep -q 'upward.cpp: #include "ui/fit_form.h"' <<<"$out" || fail "the rules layer's upward include of ui/ is not named: $out"
echo "layers_test: passed"
