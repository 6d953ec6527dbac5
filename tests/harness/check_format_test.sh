#!/usr/bin/env bash
# The format check looks only at the lines added or changed since the base in
# tools/format-base: a badly formatted new line fails it, a well formatted one
# passes, an old badly formatted line never fails it, also after a rename; it
# sees uncommitted and untracked files; format-changed.sh fixes the new lines
# only; a base outside the branch's history stops it with a clear message.
# Usage: check_format_test.sh <source checkout with tools/ and .clang-format>
set -euo pipefail
source_root="$(cd "$1" && pwd)"
check="$source_root/tools/check-format.sh"
fix="$source_root/tools/format-changed.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/check-format-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
unset KORVANI_FORMAT_BASE

failures=0
# expect pass|fail|error NAME [checkout]: exit 0, 1 (changes wanted) or 2 (cannot check)
expect() {
    local want="$1" name="$2" dir="${3:-$repo}" got status=0
    bash "$check" "$dir" > "$work/out" 2>&1 || status=$?
    case "$status" in 0) got=pass ;; 1) got=fail ;; 2) got=error ;; *) got="exit $status" ;; esac
    if [ "$got" = "$want" ]; then
        echo "ok: $name ($got)"
    else
        echo "FAIL: $name: expected $want, got $got"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    fi
}
git_() { git -C "$repo" -c user.name=Test -c user.email=test@example.invalid -c commit.gpgsign=false "$@"; }

mkdir -p "$repo/src" "$repo/tools"
git_ init -q
branch="$(git_ symbolic-ref --short HEAD)"
cp "$source_root/.clang-format" "$repo/"
# One badly formatted old line (spacing and brace placement), in a file large
# enough for git to recognise it after a rename with a few lines added.
{
    echo 'int   oldFunction( int x ){ return x*2; }'
    for i in $(seq 1 20); do
        printf '\nint keep%d (int y)\n{\n    return y + %d;\n}\n' "$i" "$i"
    done
} > "$repo/src/Old.cpp"
git_ add -A
git_ commit -q -m base
git_ rev-parse HEAD > "$repo/tools/format-base"
git_ add tools/format-base
git_ commit -q -m "record the base"
base_commit="$(git_ rev-parse HEAD~1)"

expect pass "only the old unformatted line"

# A well formatted new line.
printf 'int twice (int y) { return y * 2; }\n' >> "$repo/src/Old.cpp"
git_ commit -q -am "well formatted line"
expect pass "a well formatted new line beside the old unformatted one"

# A badly formatted new line.
printf 'int   thrice( int y ){return y*3;}\n' >> "$repo/src/Old.cpp"
git_ commit -q -am "badly formatted line"
expect fail "a badly formatted new line"
grep -q 'thrice (int y)' "$work/out" || { echo "FAIL: the wanted change is not printed"; failures=$((failures + 1)); }
if grep -q 'oldFunction (int x)' "$work/out"; then
    echo "FAIL: the old line is reported"
    failures=$((failures + 1))
fi
git_ reset -q --hard HEAD~1

# The same in a fresh clone of the repository.
git clone -q "$repo" "$work/clone"
expect pass "fresh clone, well formatted change" "$work/clone"

# A renamed file counts only its changed lines.
git_ mv src/Old.cpp src/Moved.cpp
printf 'int four (int y) { return y * 4; }\n' >> "$repo/src/Moved.cpp"
git_ commit -q -am "rename with a well formatted line"
expect pass "a renamed file with an old unformatted line"
printf 'int   five( int y ){return y*5;}\n' >> "$repo/src/Moved.cpp"
git_ commit -q -am "rename, then a badly formatted line"
expect fail "a renamed file with a badly formatted new line"
git_ reset -q --hard HEAD~1

# Uncommitted and untracked changes count.
printf 'int   six( int y ){return y*6;}\n' >> "$repo/src/Moved.cpp"
expect fail "an unstaged badly formatted line"
git_ add src/Moved.cpp
expect fail "a staged badly formatted line"
git_ reset -q --hard HEAD
printf 'int   seven( int y ){return y*7;}\n' > "$repo/src/New.h"
expect fail "an untracked file with a badly formatted line"

# format-changed.sh formats the new lines and leaves the old one alone.
printf 'int   eight( int y ){return y*8;}\n' >> "$repo/src/Moved.cpp"
bash "$fix" "$repo" > /dev/null
expect pass "after format-changed.sh"
grep -q '^int   oldFunction( int x ){ return x\*2; }$' "$repo/src/Moved.cpp" \
    || { echo "FAIL: format-changed.sh touched the old line"; failures=$((failures + 1)); }
grep -q '^int eight (int y) { return y \* 8; }$' "$repo/src/Moved.cpp" \
    || { echo "FAIL: format-changed.sh did not format the new line"; failures=$((failures + 1)); }
grep -q '^int seven (int y) { return y \* 7; }$' "$repo/src/New.h" \
    || { echo "FAIL: format-changed.sh did not format the untracked file"; failures=$((failures + 1)); }
git_ reset -q --hard HEAD
git_ clean -q -fd

# Files that are no C++ sources are not checked.
printf 'x   =  1\n' > "$repo/tools/notes.py"
expect pass "an untracked non-C++ file"
rm "$repo/tools/notes.py"

# A base that is not an ancestor of HEAD, or not there at all, stops the check.
git_ checkout -q --orphan other
git_ commit -q -m "unrelated history"
other_commit="$(git_ rev-parse HEAD)"
git_ checkout -q "$branch"
echo "$other_commit" > "$repo/tools/format-base"
expect error "a base that is not an ancestor"
grep -q 'not an ancestor' "$work/out" || { echo "FAIL: no message about the ancestor"; failures=$((failures + 1)); }
echo "0123456789abcdef0123456789abcdef01234567" > "$repo/tools/format-base"
expect error "a base missing from the repository"
grep -q 'not in this repository' "$work/out" || { echo "FAIL: no message about the missing base"; failures=$((failures + 1)); }
echo "$base_commit" > "$repo/tools/format-base"
expect pass "the base restored"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
