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

# A file a patch touches grows (at its end, so that the patch still applies).
printf '// changed in place\r\n' >> "$work/modules/juce_core/$header"
build "the tree does not build after $header changed"
[ ! -e "$copy/left-alone" ] || fail "the copy was not made again when $header changed"
grep -q "changed in place" "$copy/$header" || fail "the copy's $header is not the changed one"

# One byte of a file changes in place, its size kept, and the tree is
# configured again by hand: the stamp covers every file of juce_core, those no
# patch touches too.
for changed in text/juce_String.cpp maths/juce_Random.cpp; do
    touch "$copy/left-alone"
    sed -i '0,/Raw Material Software Limited/s//Raw Material Software Limitee/' "$work/modules/juce_core/$changed"
    grep -q "Limitee" "$work/modules/juce_core/$changed" || fail "could not change a byte of $changed"
    "$cmake_command" -S "$work/project" -B "$work/build" > "$work/configure.log" 2>&1 \
        || { tail -n 30 "$work/configure.log"; fail "the project does not configure after $changed changed"; }
    [ ! -e "$copy/left-alone" ] || fail "the copy was not made again when one byte of $changed changed"
    grep -q "Limitee" "$copy/$changed" || fail "the copy's $changed is not the changed one"
done

# A change the build finds by itself, without an explicit configure.
touch "$copy/left-alone"
sed -i '0,/Raw Material Software Limitee/s//Raw Material Software Limited/' "$work/modules/juce_core/maths/juce_Random.cpp"
build "the tree does not build after maths/juce_Random.cpp changed back"
[ ! -e "$copy/left-alone" ] || fail "the build did not make the copy again when maths/juce_Random.cpp changed"

# JUCE's version changes.
touch "$copy/left-alone"
sed -i 's/^\( *version: *\)[0-9.]*/\1 99.0.0/' "$work/modules/juce_core/juce_core.h"
build "the tree does not build after juce_core's version changed"
[ ! -e "$copy/left-alone" ] || fail "the copy was not made again when juce_core's version changed"
grep -q "99.0.0" "$copy/juce_core.h" || fail "the copy's juce_core.h is not the changed one"

echo "PASS: the patched juce_core is made again when any of its files or JUCE's version changes, and only then"
