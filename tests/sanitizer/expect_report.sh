#!/usr/bin/env bash
# Runs one deliberately faulty case; passes only when the sanitizer reports it
# and the process fails because of it.
set -u
program="$1"
case_name="$2"

case "$case_name" in
    heap_overflow)   expected="AddressSanitizer: heap-buffer-overflow" ;;
    signed_overflow) expected="runtime error: signed integer overflow" ;;
    data_race)       expected="ThreadSanitizer: data race" ;;
    *) echo "unknown case $case_name"; exit 2 ;;
esac

output="$("$program" "$case_name" 2>&1)"
status=$?
printf '%s\n' "$output" | tail -n 20

if [ "$status" -eq 0 ]; then
    echo "FAIL: '$case_name' ran to the end: the sanitizer did not stop it"
    exit 1
fi
if ! printf '%s\n' "$output" | grep -q "$expected"; then
    echo "FAIL: '$case_name' failed (status $status) without the report '$expected'"
    exit 1
fi
echo "PASS: '$case_name' stopped with '$expected'"
