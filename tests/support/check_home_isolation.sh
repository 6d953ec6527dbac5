#!/usr/bin/env bash
# Runs the home check of two different test executables and verifies that each
# saw its own temporary home, that both homes are gone afterwards, and that the
# real home's settings folder did not change.
set -u
first="$1"
second="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

real_settings="${HOME}/.config/Korvani"
snapshot() { if [ -d "$real_settings" ]; then find "$real_settings" -printf '%p %s %T@\n' | sort; else echo absent; fi; }
before="$(snapshot)"

status=0
KORVANI_HOME_REPORT="$work/first" "$first" --gtest_filter='TestEnvironment.*' >"$work/first.log" 2>&1 || status=1
KORVANI_HOME_REPORT="$work/second" "$second" --gtest_filter='TestEnvironment.*' >"$work/second.log" 2>&1 || status=1
if [ "$status" -ne 0 ]; then
    cat "$work/first.log" "$work/second.log"
    echo "FAIL: a home check failed"
    exit 1
fi

home1="$(cat "$work/first" 2>/dev/null)"
home2="$(cat "$work/second" 2>/dev/null)"
if [ -z "$home1" ] || [ -z "$home2" ]; then
    echo "FAIL: a test process did not report its home"
    exit 1
fi
if [ "$home1" = "$home2" ]; then
    echo "FAIL: both processes used $home1"
    exit 1
fi
if [ "$home1" = "$HOME" ] || [ "$home2" = "$HOME" ]; then
    echo "FAIL: a test process used the real home"
    exit 1
fi
if [ -e "$home1" ] || [ -e "$home2" ]; then
    echo "FAIL: a temporary home was left behind"
    exit 1
fi
if [ "$before" != "$(snapshot)" ]; then
    echo "FAIL: $real_settings changed"
    exit 1
fi
echo "PASS: $home1 and $home2, both removed; $real_settings untouched"
