# Shared by the harness checks' own tests: sourced after they set -euo pipefail.

# expect_check pass|fail NAME PATTERN COMMAND...
# Runs COMMAND. "pass" wants exit status 0; "fail" wants exit status 1 (a
# crash or a usage error is no finding) and PATTERN in the report. Stops the
# test at the first miss, printing the report.
expect_check()
{
    local want="$1" name="$2" pattern="$3" out status=0
    shift 3
    out="$("$@" 2>&1)" || status=$?
    if [ "$want" = pass ] && [ "$status" -ne 0 ]; then
        echo "FAIL ($name): expected a pass"; echo "$out"; exit 1
    fi
    if [ "$want" = fail ]; then
        if [ "$status" -ne 1 ]; then
            echo "FAIL ($name): expected a failure (exit status 1, got $status)"; echo "$out"; exit 1
        fi
        if ! grep -q -- "$pattern" <<<"$out"; then
            echo "FAIL ($name): the report does not name '$pattern'"; echo "$out"; exit 1
        fi
    fi
    echo "ok: $name"
}
