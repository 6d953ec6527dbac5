#!/usr/bin/env bash
# Sourced by the self-checks of the source checkers: judges one run of a
# checker and ends the self-check at the first wrong outcome.
#
# check_outcome WANT NAME STATUS OUTPUT [PATTERN]
#   WANT pass: the checker must have exited 0, and its output name PATTERN
#              where one is given.
#   WANT fail: it must have exited 1, the status of a violation found, and its
#              report must name PATTERN.

check_outcome()
{
    local want="$1" name="$2" status="$3" out="$4" pattern="${5:-}"
    case "$want" in
        pass)
            if [ "$status" -ne 0 ]; then
                echo "FAIL ($name): expected a pass"; echo "$out"; exit 1
            fi
            if [ -n "$pattern" ] && ! grep -q -- "$pattern" <<<"$out"; then
                echo "FAIL ($name): the output does not name '$pattern'"; echo "$out"; exit 1
            fi
            ;;
        fail)
            if [ "$status" -ne 1 ]; then
                echo "FAIL ($name): expected a failure"; echo "$out"; exit 1
            fi
            if ! grep -q -- "$pattern" <<<"$out"; then
                echo "FAIL ($name): the report does not name '$pattern'"; echo "$out"; exit 1
            fi
            ;;
        *)
            echo "FAIL ($name): unknown outcome '$want'"; exit 1
            ;;
    esac
    echo "ok: $name"
}
