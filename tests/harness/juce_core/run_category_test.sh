#!/usr/bin/env bash
# The judge of juce_core's unit tests (run_category.py), on stand-in runners
# that print what JuceCoreTestRunner prints: it passes a category whose checks
# all pass without building Debian's copy, and one whose failures and reports
# Debian's copy shares; it fails a check or a report of the patched copy's
# alone, and a run with no check. A report stops a run, which goes on with
# the next test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../checker_outcome.sh"

judge="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d "${TMPDIR:-/tmp}/juce-core-judge-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A stand-in runner named $1 whose body (stdin) prints for "$1" = category
# and "$2" = first test; it lists one category, "Text".
runner()
{
    {
        echo '#!/usr/bin/env bash'
        echo '[ "$1" = --list ] && { echo Text; exit 0; }'
        echo 'first="$2"'
        echo 'line() { local IFS=$'"'"'\t'"'"'; echo "$*"; }'
        cat
    } >"$work/$1"
    chmod 755 "$work/$1"
}

# Two tests: "Strings" (its section "Basics" holding checks 1 to 5) and "Fifo".
runner passes <<'EOF'
line category Text 2
line test 0 Strings; line section Basics; line done 0 5 0
line test 1 Fifo; line section Push; line done 1 3 0
line end
EOF

runner fails-3 <<'EOF'
line category Text 2
line test 0 Strings; line section Basics; line failed '!!! Test 3 failed: Expected value: a'; line done 0 5 1
line test 1 Fifo; line section Push; line done 1 3 0
line end; exit 1
EOF

runner fails-3-and-5 <<'EOF'
line category Text 2
line test 0 Strings; line section Basics; line failed '!!! Test 3 failed: Expected value: b'
line failed '!!! Test 5 failed'; line done 0 5 2
line test 1 Fifo; line section Push; line done 1 3 0
line end; exit 1
EOF

# A report stops the first test, in JUCE's function; the second runs in a
# process of its own, which the run must go on to.
report()
{
    local kind="$1"
    runner "$2" <<EOF
line category Text 2
if [ "\$first" = 0 ]; then
    line test 0 Strings; line section Basics
    echo "/copy/juce_core/memory/juce_MemoryBlock.cpp:110:24: runtime error: $kind"
    echo "    #0 0x55939b1ad8d6 in juce::MemoryBlock::matches(void const*, unsigned long) const /copy/juce_core/memory/juce_MemoryBlock.cpp:110:16"
    exit 1
fi
line test 1 Fifo; line section Push; line failed '!!! Test 2 failed'; line done 1 3 1
line end; exit 1
EOF
}
report "null pointer passed as argument 1" reports
report "load of misaligned address 0x602000000bf0" reports-other

runner no-checks <<'EOF'
line category Text 1
line test 0 Strings; line done 0 0 0
line end
EOF

expect()
{
    local want="$1" name="$2" patched="$3" reference="$4" build="$5" pattern="${6:-}" out status=0
    out="$(cd "$work" && /usr/bin/python3 "$judge" --runner "$work/$patched" --reference "$work/$reference" \
        --build "$build" "$work" reference --category Text 2>&1)" || status=$?
    check_outcome "$want" "$name" "$status" "$out" "$pattern"
}

# /bin/false as the build: the reference must not be built.
expect pass "every check passes, Debian's copy not built" passes fails-3 /bin/false
expect fail "a failure makes the judge build Debian's copy" fails-3 fails-3 /bin/false "Debian's copy does not build"
expect pass "a failure Debian's copy shares" fails-3 fails-3 /bin/true
expect fail "a failure of the patched copy's alone" fails-3-and-5 fails-3 /bin/true "1 check of Strings / Basics fails with the patched copy only: 5"
expect fail "a failure Debian's copy does not have" fails-3 passes /bin/true "fails with the patched copy only: 3"
expect pass "a report Debian's copy shares, the next test run" reports reports /bin/true "JUCE's own report"
expect fail "the next test's failure after a report" reports passes /bin/true "Fifo / Push fails with the patched copy only: 2"
expect fail "a report of another kind" reports reports-other /bin/true "reported with the patched copy only: Strings / Basics"
expect fail "a run without a check" no-checks no-checks /bin/true "did not run"
