#!/usr/bin/env bash
# The project configures as a subdirectory of another CMake project
# (add_subdirectory): its paths come from its own folders, not from the top of
# the whole build, so what it generates lands in its own binary folder. With
# the benchmarks on and the tests off, the benchmarks bring in the test
# support library from the project's own folder too.
# Usage: check_subproject.sh <cmake> <generator> <C++ compiler> <source root> <benchmarks ON|OFF>
set -euo pipefail
cmake_command="$1"
generator="$2"
compiler="$3"
source_root="$(cd "$4" && pwd)"
benchmarks="$5"

work="$(mktemp -d "${TMPDIR:-/tmp}/subproject-check.XXXXXX")"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/outer"
cat > "$work/outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.22)
project(Outer LANGUAGES C CXX)
add_subdirectory("${source_root}" korvani)
CMAKE

if ! "$cmake_command" -S "$work/outer" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
        -DKORVANI_BUILD_TESTS=OFF -DKORVANI_BUILD_BENCHMARKS="$benchmarks" > "$work/configure.log" 2>&1; then
    tail -n 30 "$work/configure.log"
    echo "FAIL: the outer project does not configure"
    exit 1
fi

failures=0
for file in korvani/app-path.txt korvani/generated/resources.manifest; do
    if [ ! -f "$work/build/$file" ]; then
        echo "FAIL: $file is missing from the subproject's binary folder"
        failures=$((failures + 1))
    fi
done
for file in app-path.txt generated; do
    if [ -e "$work/build/$file" ]; then
        echo "FAIL: $file was written at the top of the outer build"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "PASS: configures as a subdirectory; its files stay in its binary folder"
exit "$failures"
