#!/usr/bin/env bash
# The tracked-file check passes on a checkout with only text under resources/
# and fails once a font, audio, image or SVG file is tracked there.
set -euo pipefail
script="$1"
repo="$(mktemp -d)"
trap 'rm -rf "$repo"' EXIT

git -C "$repo" init -q
mkdir -p "$repo/resources/json"
echo '{}' > "$repo/resources/json/a.json"
git -C "$repo" add resources
bash "$script" "$repo" > /dev/null || { echo "FAIL: text files rejected"; exit 1; }

for name in font.TTF click.mp3 kit/a.ogg logo.png icons/x.svg; do
    mkdir -p "$(dirname "$repo/resources/$name")"
    echo x > "$repo/resources/$name"
    git -C "$repo" add "resources/$name"
    if bash "$script" "$repo" > /dev/null 2>&1; then
        echo "FAIL: tracked resources/$name passed"
        exit 1
    fi
    git -C "$repo" rm -q --cached "resources/$name"
done
echo "PASS"
