#!/usr/bin/env bash
# The patched copy of juce_core (cmake/KorvaniJucePatch.cmake) is made again
# when JUCE changes in place, as an updated juce-modules-source does to an
# existing tree: a build finds the change and configures again, and the copy
# then holds the new file. Run on a JUCE modules folder of its own (a copy of
# juce_core) and a project that only patches it.
# Usage: check_juce_patch_remade.sh <cmake> <generator> <source root> <JUCE modules folder>
set -euo pipefail
cmake_command="$1"
generator="$2"
source_root="$(cd "$3" && pwd)"
juce_modules="$4"

work="$(mktemp -d "${TMPDIR:-/tmp}/juce-patch-remade.XXXXXX")"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/modules" "$work/project"
cp -R "$juce_modules/juce_core" "$work/modules/"
chmod -R u+w "$work/modules"
cat > "$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.22)
project(PatchOnly NONE)
set(JUCE_MODULES_DIR "$work/modules")
add_library(juce_core INTERFACE)
set(PROJECT_SOURCE_DIR "$source_root")
include("$source_root/cmake/KorvaniJucePatch.cmake")
set(PROJECT_SOURCE_DIR "\${CMAKE_CURRENT_SOURCE_DIR}")
korvani_patch_juce_core()
CMAKE

copy="$work/build/juce-patched/juce_core"
header=text/juce_CharPointer_UTF8.h
fail() { echo "FAIL: $*"; exit 1; }
build() { "$cmake_command" --build "$work/build" > "$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; fail "$1"; }; }

"$cmake_command" -S "$work/project" -B "$work/build" -G "$generator" > "$work/configure.log" 2>&1 \
    || { tail -n 30 "$work/configure.log"; fail "the project that patches juce_core does not configure"; }
grep -q getAndAdvance "$copy/$header" || fail "no patched copy of $header"

# Nothing changed: the copy stays as it is.
touch "$copy/left-alone"
build "the unchanged tree does not build"
[ -e "$copy/left-alone" ] || fail "the copy was made again although nothing changed"

# A file a patch touches changes (at its end, so that the patches still apply).
printf '// changed in place\r\n' >> "$work/modules/juce_core/$header"
build "the tree does not build after $header changed"
[ ! -e "$copy/left-alone" ] || fail "the copy was not made again when $header changed"
grep -q "changed in place" "$copy/$header" || fail "the copy's $header is not the changed one"

# JUCE's version changes.
touch "$copy/left-alone"
sed -i 's/^\( *version: *\)[0-9.]*/\1 99.0.0/' "$work/modules/juce_core/juce_core.h"
build "the tree does not build after juce_core's version changed"
[ ! -e "$copy/left-alone" ] || fail "the copy was not made again when juce_core's version changed"
grep -q "99.0.0" "$copy/juce_core.h" || fail "the copy's juce_core.h is not the changed one"

echo "PASS: the patched juce_core is made again when a file its patches touch or JUCE's version changes, and only then"
