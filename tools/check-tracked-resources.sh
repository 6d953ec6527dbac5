#!/usr/bin/env bash
# Fails when a font, audio, image or SVG file is tracked under resources/:
# those come from packages or our generators at build time and are never
# committed. Usage: check-tracked-resources.sh [checkout]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

tracked="$(git ls-files -- resources | grep -iE '\.(ttf|otf|ttc|woff2?|eot|mp3|ogg|oga|opus|wav|flac|aiff?|caf|m4a|png|jpe?g|gif|bmp|ico|webp|svg)$' || true)"

if [ -n "$tracked" ]; then
    echo "Files that must not be committed are tracked under resources/:" >&2
    echo "$tracked" >&2
    exit 1
fi
echo "resources/: no font, audio, image or SVG file is tracked"
