#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, and
# nothing else: apt-get runs only when the package database lacks one of them.
# An argument names another list to install instead.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="${1:-${here}/packages.txt}"

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')

# The icon build needs npm. Some nodejs builds bring their own (and conflict
# with Debian's separate npm package), so it is not in the list; Debian's own
# nodejs comes without it, and then Debian's npm is added. Only the default
# list asks for it: another list installs just what it names.
if [ $# -eq 0 ] && ! command -v npm >/dev/null 2>&1; then
    wanted+=(npm)
fi

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [ "$status" = "installed" ] || missing+=("$pkg")
done

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
run=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
    run=(sudo env DEBIAN_FRONTEND=noninteractive)
fi
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
