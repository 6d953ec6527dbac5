#!/usr/bin/env bash
# The layer check passes a tree that follows its READMEs and fails one where a
# lower layer includes a higher one, a GUI module, a relative path, or a README
# names a layer above its own.
set -euo pipefail

checker="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/layers-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

make_tree()
{
    local root="$1"
    mkdir -p "$root/model" "$root/processor"
    printf '# src\n\nDepends on: `processor`.\n' >"$root/README.md"
    printf '# model\n\nDepends on: `juce_core`.\n' >"$root/model/README.md"
    printf '# processor\n\nDepends on: `model`, `juce_audio_processors`.\n' >"$root/processor/README.md"
    printf '#pragma once\n#include <juce_core/juce_core.h>\n#include <vector>\n' >"$root/model/Value.h"
    printf '#include "model/Value.h"\n' >"$root/model/Value.cpp"
    printf '#pragma once\n#include "model/Value.h"\n#include <juce_audio_processors/juce_audio_processors.h>\n' >"$root/processor/Engine.h"
}

expect()
{
    local want="$1" name="$2" root="$3" pattern="${4:-}"
    local out status=0
    out="$(python3 "$checker" "$root" 2>&1)" || status=$?
    if [ "$want" = pass ] && [ "$status" -ne 0 ]; then
        echo "FAIL ($name): expected a pass"; echo "$out"; exit 1
    fi
    if [ "$want" = fail ]; then
        if [ "$status" -eq 0 ]; then
            echo "FAIL ($name): expected a failure"; echo "$out"; exit 1
        fi
        if ! grep -q -- "$pattern" <<<"$out"; then
            echo "FAIL ($name): the report does not name '$pattern'"; echo "$out"; exit 1
        fi
    fi
    echo "ok: $name"
}

make_tree "$work/good"
expect pass "a tree that follows its READMEs" "$work/good"

make_tree "$work/upward"
printf '#include "processor/Engine.h"\n' >>"$work/upward/model/Value.cpp"
expect fail "model includes a processor header" "$work/upward" 'model/Value.cpp:2: #include "processor/Engine.h": model may not include processor'

make_tree "$work/gui"
printf '#include <juce_gui_basics/juce_gui_basics.h>\n' >>"$work/gui/model/Value.cpp"
expect fail "model includes a GUI module" "$work/gui" 'model may not include juce_gui_basics'

make_tree "$work/relative"
printf '#include "../model/Value.h"\n' >>"$work/relative/processor/Engine.h"
expect fail "a relative include" "$work/relative" 'write the path from the source root'

make_tree "$work/declared"
printf '# model\n\nDepends on: `processor`, `juce_core`.\n' >"$work/declared/model/README.md"
expect fail "a README names a layer above its own" "$work/declared" 'names `processor`, which is not below model'

make_tree "$work/nodepends"
printf '# model\n\nNo line.\n' >"$work/nodepends/model/README.md"
expect fail "a README without its Depends line" "$work/nodepends" 'no "Depends on:" line'
