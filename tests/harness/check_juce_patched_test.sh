#!/usr/bin/env bash
# The check that every file is compiled against the patched juce_core passes a
# tree whose runner of Debian's juce_core unit tests compiles JUCE's own
# module, and fails one where another target does, or where that runner
# searches the patched copy.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checker_outcome.sh"

checker="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/juce-patched-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

modules="$work/juce/modules"
patched="$work/build/juce-patched"
mkdir -p "$modules/juce_core" "$modules/juce_events" "$patched/juce_core"
touch "$modules/juce_core/juce_core.cpp" "$modules/juce_events/juce_events.cpp" "$patched/juce_core/juce_core.cpp"

# compile_commands.json of the given "TARGET SOURCE INCLUDES..." lines, in the tree $1.
commands()
{
    local tree="$1" line target source includes first=1
    shift
    mkdir -p "$tree"
    {
        echo "["
        for line in "$@"; do
            read -r target source includes <<<"$line"
            [ "$first" -eq 1 ] || echo ","
            first=0
            printf '{"directory": "%s", "command": "clang++ %s -o CMakeFiles/%s.dir/x.o -c %s", "file": "%s"}\n' \
                "$tree" "$includes" "$target" "$source" "$source"
        done
        echo "]"
    } >"$tree/compile_commands.json"
}

expect()
{
    local want="$1" name="$2" tree="$3" pattern="${4:-}" out status=0
    out="$(python3 "$checker" --reference juce_core_reference_tests "$tree" "$modules" "$patched" 2>&1)" || status=$?
    check_outcome "$want" "$name" "$status" "$out" "$pattern"
}

core="korvani_juce $patched/juce_core/juce_core.cpp -I$patched -I$modules"
events="korvani_juce $modules/juce_events/juce_events.cpp -I$patched -I$modules"
reference="juce_core_reference_tests $modules/juce_core/juce_core.cpp -I$modules"

commands "$work/good" "$core" "$events" "$reference"
expect pass "Debian's juce_core in its unit-test runner alone" "$work/good"

commands "$work/own" "$core" "$events" "korvani_app $modules/juce_core/juce_core.cpp -I$modules"
expect fail "Debian's juce_core in another target" "$work/own" "JUCE's own juce_core is compiled"

commands "$work/mixed" "$core" "$events" "juce_core_reference_tests $modules/juce_core/juce_core.cpp -I$patched -I$modules"
expect fail "the runner of Debian's juce_core searches the copy" "$work/mixed" "juce_core_reference_tests searches the patched"

commands "$work/order" "$core" "korvani_juce $modules/juce_events/juce_events.cpp -I$modules -I$patched" "$reference"
expect fail "a file searches JUCE's folder first" "$work/order" "before the patched"
