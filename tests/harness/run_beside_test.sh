#!/usr/bin/env bash
# run-beside.sh: the background command runs at the lowest priority beside the
# foreground one; what it has not finished when the foreground is done is
# stopped (its children too) and run again at normal priority, so that busy
# cores cannot starve it; a background command done in time runs once; a
# failure of either side fails the whole.
set -uo pipefail
script="$1"
work="$(mktemp -d)"
tag="kv-run-beside-$$"
trap 'pkill -f "^$tag"; rm -rf "$work"' EXIT
base="$(nice)"
low=$((base + 19 > 19 ? 19 : base + 19))
fail() { echo "FAIL: $*"; echo "runs:"; cat "$work/runs" 2>/dev/null; exit 1; }

# A background command still running at the end: stopped, then run again.
# At the low priority it leaves a child that would outlive a plain kill.
background="echo \$(nice) >> '$work/runs'; if [ \$(nice) = $low ]; then (exec -a $tag sleep 600) & wait; fi; echo finished-\$(nice) >> '$work/runs'"
started="while [ ! -s '$work/runs' ]; do sleep 0.05; done"
bash "$script" slow "$background" -- bash -c "$started" > "$work/out" 2>&1 || fail "run-beside failed: $(cat "$work/out")"
expected="$low
$base
finished-$base"
[ "$(cat "$work/runs")" = "$expected" ] || fail "the slow command did not run at $low then again at $base"
pgrep -f "^$tag" >/dev/null && fail "the stopped command's child is still running"
grep -q "the rest at normal priority" "$work/out" || fail "the log does not say the rest ran at normal priority"

# A background command done before the foreground: one run, no second.
rm -f "$work/runs"
# The foreground waits until the background process is gone (up to a minute).
ended="while [ ! -s '$work/pid' ]; do sleep 0.05; done; for _ in \$(seq 1200); do kill -0 \$(cat '$work/pid') 2>/dev/null || exit 0; sleep 0.05; done"
bash "$script" quick "echo \$(nice) >> '$work/runs'; echo \$\$ > '$work/pid'" -- bash -c "$ended" \
    > "$work/out" 2>&1 || fail "run-beside failed: $(cat "$work/out")"
[ "$(cat "$work/runs")" = "$low" ] || fail "the quick command ran other than once at $low"

# Failures: of the background command (also when it is run again), of the foreground one.
bash "$script" bad "exit 3" -- true > "$work/out" 2>&1 && fail "a failing background command passed"
rm -f "$work/runs"
bash "$script" bad-again "echo >> '$work/runs'; [ \$(nice) = $low ] && sleep 600; exit 4" -- bash -c "$started" > "$work/out" 2>&1 \
    && fail "a background command failing at normal priority passed"
bash "$script" fg "true" -- false > "$work/out" 2>&1 && fail "a failing foreground command passed"
echo "PASS"
