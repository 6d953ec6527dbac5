#!/usr/bin/env bash
# The check that JUCE is compiled once passes a tree that compiles every
# module source once in korvani_juce, juce_core from the patched copy, and
# fails one that compiles juce_core twice (from JUCE's folder and the copy, or
# the copy in two targets), outside korvani_juce, or not from the copy. Copies
# compiled with JUCE's namespace renamed (the juce::String benchmark's) are
# left out; JUCE's own name is no renaming. The runners of juce_core's unit
# tests it names compile juce_core again, and nothing else.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checker_outcome.sh"

checker="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/juce-compiled-once-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

modules="$work/juce/modules"
patched="$work/build/juce-patched"
mkdir -p "$modules/juce_core" "$modules/juce_events" "$modules/juce_audio_plugin_client" "$patched/juce_core"
touch "$modules/juce_core/juce_core.cpp" "$modules/juce_events/juce_events.cpp" \
      "$modules/juce_audio_plugin_client/juce_audio_plugin_client_Standalone.cpp" "$patched/juce_core/juce_core.cpp"

# compile_commands.json of the given "TARGET SOURCE [FLAGS...]" lines, in the tree $1.
commands()
{
    local tree="$1" line target source flags first=1
    shift
    mkdir -p "$tree"
    {
        echo "["
        for line in "$@"; do
            read -r target source flags <<<"$line"
            [ "$first" -eq 1 ] || echo ","
            first=0
            printf '{"directory": "%s", "command": "clang++ %s -o CMakeFiles/%s.dir/x.o -c %s", "file": "%s"}\n' \
                "$tree" "$flags" "$target" "$source" "$source"
        done
        echo "]"
    } >"$tree/compile_commands.json"
}

# The runners of juce_core's unit tests the checker is told of ($runners).
runners=()

expect()
{
    local want="$1" name="$2" tree="$3" pattern="${4:-}" out status=0
    out="$(python3 "$checker" "${runners[@]}" "$tree" "$modules" "$patched" 2>&1)" || status=$?
    check_outcome "$want" "$name" "$status" "$out" "$pattern"
}

events="korvani_juce $modules/juce_events/juce_events.cpp"
client="Korvani_Standalone $modules/juce_audio_plugin_client/juce_audio_plugin_client_Standalone.cpp"

commands "$work/good" "korvani_juce $patched/juce_core/juce_core.cpp" "$events" "$client"
expect pass "juce_core from the copy, each source once in korvani_juce" "$work/good"

commands "$work/both" "korvani_juce $patched/juce_core/juce_core.cpp" "korvani_juce $modules/juce_core/juce_core.cpp" "$events"
expect fail "juce_core from JUCE's folder and the copy" "$work/both" 'juce_core/juce_core.cpp compiled 2 times'

commands "$work/twice" "korvani_juce $patched/juce_core/juce_core.cpp" "korvani_app $patched/juce_core/juce_core.cpp" "$events"
expect fail "the copy's juce_core in two targets" "$work/twice" 'juce_core/juce_core.cpp compiled 2 times'

commands "$work/outside" "korvani_app $patched/juce_core/juce_core.cpp" "$events"
expect fail "the copy's juce_core outside korvani_juce" "$work/outside" "$patched/juce_core/juce_core.cpp compiled outside korvani_juce"

commands "$work/unpatched" "korvani_juce $modules/juce_core/juce_core.cpp" "$events"
expect fail "juce_core from JUCE's folder alone" "$work/unpatched" 'no source of the patched juce_core'

commands "$work/events-twice" "korvani_juce $patched/juce_core/juce_core.cpp" "$events" "korvani_core $modules/juce_events/juce_events.cpp"
expect fail "another module in two targets" "$work/events-twice" 'juce_events/juce_events.cpp compiled 2 times'

commands "$work/renamed" "korvani_juce $patched/juce_core/juce_core.cpp" "$events" \
    "korvani_bench_juce_debian $modules/juce_core/juce_core.cpp -Djuce=juce_debian" \
    "korvani_bench_juce_patched $patched/juce_core/juce_core.cpp -D juce=juce_patched"
expect pass "the benchmark's copies with JUCE's namespace renamed" "$work/renamed"

commands "$work/not-renamed" "korvani_juce $patched/juce_core/juce_core.cpp" "$events" \
    "korvani_bench $modules/juce_core/juce_core.cpp -Djuce=juce"
expect fail "a copy that keeps JUCE's own name" "$work/not-renamed" 'juce_core/juce_core.cpp compiled 2 times'

runners=(--unit-tests juce_core_tests --unit-tests juce_core_reference_tests)
good=("korvani_juce $patched/juce_core/juce_core.cpp" "$events" "$client")

commands "$work/runners" "${good[@]}" "juce_core_tests $patched/juce_core/juce_core.cpp" \
    "juce_core_reference_tests $modules/juce_core/juce_core.cpp"
expect pass "the unit-test runners compile juce_core again" "$work/runners"

commands "$work/runner-events" "${good[@]}" "juce_core_tests $patched/juce_core/juce_core.cpp" \
    "juce_core_tests $modules/juce_events/juce_events.cpp"
expect fail "a unit-test runner compiles another module" "$work/runner-events" \
    "juce_events.cpp compiled by juce_core_tests, which tests juce_core alone"

commands "$work/runner-like" "${good[@]}" "my_juce_core_tests $patched/juce_core/juce_core.cpp"
expect fail "a target named like a runner compiles juce_core" "$work/runner-like" 'juce_core/juce_core.cpp compiled 2 times'
