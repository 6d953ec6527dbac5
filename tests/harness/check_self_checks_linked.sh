#!/bin/bash
# Fails unless the given program carries the self-check objects: their static
# instances register at start-up only when the linker kept them.
set -u
program="$1"

if ! command -v nm >/dev/null; then
    echo "nm not found" >&2
    exit 2
fi

symbols=$(nm -C --defined-only "$program") || exit 2
for wanted in 'ToolsTest::runTest()' 'ToolsTest::ToolsTest()'; do
    if ! grep -qF "$wanted" <<<"$symbols"; then
        echo "$program lacks $wanted: the self-checks are not registered" >&2
        exit 1
    fi
done
echo "self-checks linked into $program"
