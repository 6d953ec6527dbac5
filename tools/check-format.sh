#!/usr/bin/env bash
# Checks the C++ lines added or changed since the base commit named in
# tools/format-base against .clang-format; older code is left as it is.
#
#   check-format.sh [--fix] [checkout]
#
# The changes are those between the base and the working tree, so committed,
# staged and unstaged edits count, and so do untracked files (all their lines).
# Renamed or moved files count only the lines that changed with the move (git's
# rename detection: at least half of the file unchanged). clang-format works on
# whole statements, so a statement one changed line belongs to is checked whole.
#
# Prints the changes clang-format wants as a patch and exits 1 when there are
# any, 0 when there are none, 2 when the check cannot run (no base, a base that
# is not in this branch's history, no clang-format). --fix applies the changes
# in place instead (tools/format-changed.sh, `make format`).
#
# KORVANI_FORMAT_BASE overrides the base commit; CLANG_FORMAT the binary.
set -euo pipefail

fix=0
if [ "${1:-}" = "--fix" ]; then
    fix=1
    shift
fi
root="$(cd "${1:-$(dirname "$0")/..}" && git rev-parse --show-toplevel)"
cd "$root"

paths=(src tests bench tools)
extensions='cpp|h'
clang_format="${CLANG_FORMAT:-clang-format}"

fail() {
    echo "check-format: $*" >&2
    exit 2
}

command -v "$clang_format" > /dev/null \
    || fail "$clang_format not found: run \`bash tools/install-deps.sh\` (or \`apt-get install clang-format\`)"
[ -f .clang-format ] || fail "no .clang-format at the root of $root"

if [ -n "${KORVANI_FORMAT_BASE:-}" ]; then
    base_spec="$KORVANI_FORMAT_BASE"
    base_origin="KORVANI_FORMAT_BASE"
else
    [ -f tools/format-base ] || fail "no tools/format-base naming the base commit"
    base_spec="$(grep -v '^[[:space:]]*#' tools/format-base | awk 'NF { print $1; exit }')"
    base_origin="tools/format-base"
    [ -n "$base_spec" ] || fail "tools/format-base names no commit"
fi

base="$(git rev-parse --verify --quiet "${base_spec}^{commit}")" \
    || fail "the base commit $base_spec ($base_origin) is not in this repository (a shallow clone needs \`git fetch --unshallow\`)"
if ! git merge-base --is-ancestor "$base" HEAD; then
    if [ "$(git rev-parse --is-shallow-repository)" = "true" ]; then
        fail "the base commit $base_spec ($base_origin) is not reachable in this shallow clone: run \`git fetch --unshallow\`"
    fi
    fail "the base commit $base_spec ($base_origin) is not an ancestor of HEAD, so the new lines cannot be told from the old ones; $base_origin must name a commit of this branch's history"
fi

# "file<TAB>first:last" for every added or changed range (new-side line
# numbers) of a C++ file.
ranges="$(
    {
        git -c core.quotepath=off diff --no-color --no-ext-diff --find-renames --unified=0 \
            --src-prefix=a/ --dst-prefix=b/ "$base" -- "${paths[@]}" \
        | awk '
            /^\+\+\+ / { file = ($2 == "/dev/null") ? "" : substr($0, 7); sub(/\t$/, "", file); next }
            /^@@ / {
                if (file == "") next
                split($3, added, ",")
                start = substr(added[1], 2) + 0
                count = (2 in added) ? added[2] + 0 : 1
                if (count > 0) printf "%s\t%d:%d\n", file, start, start + count - 1
            }'
        git ls-files -z --others --exclude-standard -- "${paths[@]}" \
        | while IFS= read -r -d '' file; do
            if [ -f "$file" ] && [ -s "$file" ]; then
                printf '%s\t1:%d\n' "$file" "$(awk 'END { print NR }' "$file")"
            fi
        done
    } | awk -F '\t' -v pattern="[.](${extensions})$" '$1 ~ pattern'
)"

if [ -z "$ranges" ]; then
    echo "check-format: no C++ lines added or changed since ${base:0:12}"
    exit 0
fi

unformatted=0
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
printf '%s\n' "$ranges" > "$scratch/ranges"

# The files to check: regular files (a symbolic link is checked where it points).
cut -f 1 "$scratch/ranges" | sort -u | while IFS= read -r file; do
    if [ -f "$file" ] && [ ! -L "$file" ]; then printf '%s\n' "$file"; fi
done > "$scratch/files"
files="$(awk 'END { print NR }' "$scratch/files")"
lines="$(awk -F '\t' 'NR == FNR { wanted[$0] = 1; next }
                      $1 in wanted { split($2, r, ":"); n += r[2] - r[1] + 1 }
                      END { print n + 0 }' "$scratch/files" "$scratch/ranges")"

# One clang-format run over all the files first: a file it finds formatted
# whole has formatted changed lines too, so only the others need the
# (per-file, slower) check of their changed lines.
tr '\n' '\0' < "$scratch/files" \
    | { xargs -0 -r "$clang_format" --style=file --dry-run --ferror-limit=1 2>&1 > /dev/null || true; } \
    | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*\[-Wclang-format-violations\]$/\1/p' \
    | sort -u > "$scratch/unformatted-files"

while IFS= read -r file; do
    grep -qxF -- "$file" "$scratch/files" || continue
    args=()
    while IFS= read -r range; do
        args+=("--lines=$range")
    done < <(awk -F '\t' -v f="$file" '$1 == f { print $2 }' "$scratch/ranges")

    "$clang_format" --style=file "${args[@]}" "$file" > "$scratch/formatted" \
        || fail "$clang_format failed on $file"
    if ! cmp -s "$file" "$scratch/formatted"; then
        unformatted=$((unformatted + 1))
        if [ "$fix" = 1 ]; then
            cat "$scratch/formatted" > "$file"
            echo "formatted $file"
        else
            diff -u --label "a/$file" --label "b/$file" "$file" "$scratch/formatted" || true
        fi
    fi
done < "$scratch/unformatted-files"

summary="$lines line(s) in $files file(s) added or changed since ${base:0:12} ($("$clang_format" --version | sed 's/.*version \([0-9.]*\).*/clang-format \1/'))"
if [ "$unformatted" -eq 0 ]; then
    echo "check-format: $summary: formatted"
elif [ "$fix" = 1 ]; then
    echo "check-format: $summary: formatted $unformatted file(s) in place"
else
    echo "check-format: $summary: $unformatted file(s) need the changes above;" \
         "run tools/format-changed.sh (or \`make format\`) to apply them" >&2
    exit 1
fi
