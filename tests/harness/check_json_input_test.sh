#!/usr/bin/env bash
# The JSON check passes a tree that parses through JsonInput only and fails
# one that calls JUCE's parser directly; a comment naming it is no call.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checker_outcome.sh"

checker="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/json-input-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

make_tree()
{
    local root="$1"
    mkdir -p "$root/model" "$root/engine"
    printf 'juce::var f() { return juce::JSON::parse (text); }\n' >"$root/model/JsonInput.cpp"
    printf '// unlike juce::JSON::parse, this caps depth\n/* juce::JSON::fromString\n   too */\nvoid g() { JsonInput::parse (t, v); }\n' >"$root/engine/Reader.cpp"
}

expect()
{
    local want="$1" name="$2" root="$3" out status=0
    out="$(python3 "$checker" "$root" 2>&1)" || status=$?
    check_outcome "$want" "$name" "$status" "$out" "${4:-}"
}

make_tree "$work/good"
expect pass "JUCE's parser only inside JsonInput" "$work/good"

make_tree "$work/direct"
printf 'auto x = juce::JSON::parse (text);\n' >>"$work/direct/engine/Reader.cpp"
expect fail "a direct call" "$work/direct" 'engine/Reader.cpp:5:'

make_tree "$work/fromstring"
printf '#pragma once\ninline auto y = JSON::fromString (t);\n' >"$work/fromstring/engine/Other.h"
expect fail "fromString in a header" "$work/fromstring" 'engine/Other.h:2:'
