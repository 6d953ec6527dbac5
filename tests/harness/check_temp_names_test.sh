#!/usr/bin/env bash
# The temporary-name check passes sources that use the process's own folder and
# fails each way of reaching a folder shared with other processes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checker_outcome.sh"

checker="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/temp-names-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

expect()
{
    local want="$1" name="$2" file="$3" text="$4" pattern="${5:-}"
    local root="$work/$name" out status=0
    mkdir -p "$root/tests/$(dirname "$file")"
    printf '%s\n' "$text" >"$root/tests/$file"
    out="$(python3 "$checker" "$root/tests" 2>&1)" || status=$?
    check_outcome "$want" "$name" "$status" "$out" "$pattern"
}

# The shared folder's names are put together at run time: no line of this file
# reaches the shared folder itself, and the checker scans it like any other
# script (harness.temp_names).
tmp="/""tmp"
juce_temp="juce::File::temp""Directory"
std_temp="std::filesystem::temp_directory""_path"

expect pass own-folder model/ATest.cpp 'const testSupport::ScopedTempFolder temp ("ATest");'
expect pass comment model/ATest.cpp "// never the system's $tmp: \"$tmp\" is shared"
expect pass mktemp-fallback harness/a.sh 'work="$(mktemp -d "${TMPDIR:-'"$tmp"'}/a.XXXXXX")"'
expect pass support support/TestEnvironment.cpp "auto base = $std_temp (ec);"

# The failing forms are unique to their process: even so the folder they sit in
# is shared, and only the process's own folder is allowed.
expect fail juce-temp model/ATest.cpp \
    "auto f = juce::File::getSpecialLocation ($juce_temp).getChildFile (\"ATest-\" + juce::String (::getpid()));" \
    "model/ATest.cpp:1: $juce_temp"
expect fail literal engine/BTest.cpp \
    "const auto folder = juce::File (\"$tmp\").getChildFile (\"BTest-\" + juce::String (::getpid()));" \
    "engine/BTest.cpp:1: a literal \"$tmp\" path"
expect fail std-temp model/CTest.cpp "auto p = $std_temp() / std::to_string (::getpid());" 'temp_directory_path'
expect fail shell-tmp harness/b.sh "work=$tmp/b-test.\$\$ && mkdir \"\$work\"" \
    "harness/b.sh:1: a $tmp path named in the script"

