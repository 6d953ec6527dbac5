#!/usr/bin/env bash
# The outside-text check passes a tree that makes its strings of outside bytes
# through the strict reader and fails each way around it; a comment naming
# one is no call, and a listed place may.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checker_outcome.sh"

checker="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/outside-text-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

make_tree()
{
    local root="$1"
    mkdir -p "$root/model" "$root/ui"
    printf 'juce::String f (const char* d, int n) { return juce::String::fromUTF8 (d, n); }\n' >"$root/model/Utf8Text.cpp"
    printf '// never juce::String::fromUTF8 (name): JUCE keeps the bytes\n/* findChildFiles\n   too */\nauto t = Utf8Text::strictString (entry->d_name);\n' >"$root/ui/Reader.cpp"
}

expect()
{
    local want="$1" name="$2" root="$3" out status=0
    out="$(python3 "$checker" "$root" 2>&1)" || status=$?
    check_outcome "$want" "$name" "$status" "$out" "${4:-}"
}

make_tree "$work/good"
expect pass "outside bytes through the strict reader only" "$work/good"

make_tree "$work/fromutf8"
printf 'auto x = juce::String::fromUTF8 (name);\n' >>"$work/fromutf8/ui/Reader.cpp"
expect fail "fromUTF8 outside the reader" "$work/fromutf8" 'ui/Reader.cpp:5: fromUTF8'

make_tree "$work/charpointer"
printf '#pragma once\ninline juce::String y (const char* p) { return juce::String (juce::CharPointer_UTF8 (p)); }\n' >"$work/charpointer/ui/Other.h"
expect fail "a string of a CharPointer_UTF8" "$work/charpointer" 'ui/Other.h:2: CharPointer_UTF8'

make_tree "$work/realpath"
printf 'const juce::File target (::realpath (p, nullptr));\n' >>"$work/realpath/ui/Reader.cpp"
expect fail "a file of realpath's bytes" "$work/realpath" 'ui/Reader.cpp:5: outside bytes'

make_tree "$work/getenv"
printf 'juce::String base (std::getenv ("HOME"));\n' >>"$work/getenv/ui/Reader.cpp"
expect fail "a string of an environment variable" "$work/getenv" 'ui/Reader.cpp:5: outside bytes'

make_tree "$work/dname"
printf 'names.add (juce::String (entry->d_name));\n' >>"$work/dname/ui/Reader.cpp"
expect fail "a string of a directory entry" "$work/dname" 'ui/Reader.cpp:5: outside bytes'

make_tree "$work/iterator"
printf 'for (auto& e : juce::RangedDirectoryIterator (folder, false)) {}\n' >>"$work/iterator/ui/Reader.cpp"
expect fail "JUCE's directory iteration" "$work/iterator" 'ui/Reader.cpp:5: directory iteration'

# The reader's own permission is for its file and that rule only.
make_tree "$work/other-rule"
printf 'auto f = folder.findChildFiles (2, false);\n' >>"$work/other-rule/model/Utf8Text.cpp"
expect fail "a listed place breaking another rule" "$work/other-rule" 'model/Utf8Text.cpp:2: directory iteration'
