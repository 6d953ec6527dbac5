#!/usr/bin/env bash
# The installer on a machine without an npm command asks apt-get for Debian's
# npm besides what it lacks of the list; with an npm command (a nodejs that
# brings its own) it leaves npm out; given another list it installs only that.
# dpkg-query, apt-get and id are stand-ins on a PATH that holds nothing else of
# the machine's, so nothing is installed.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin"
for tool in bash sed grep dirname env cat; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done

# Every package counts as installed but those named in $MISSING.
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
for pkg in $MISSING; do [ "$pkg" = "${!#}" ] && exit 1; done
printf installed
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "$*" >>"$APT_LOG"
STUB
printf '#!/bin/bash\necho 0\n' >"$bin/id"
chmod +x "$bin"/dpkg-query "$bin"/apt-get "$bin"/id

# run NAME MISSING [LIST]: the installer's apt-get calls, one a line.
run() {
    local name="$1" missing="$2"
    shift 2
    : >"$work/$name.log"
    PATH="$bin" MISSING="$missing" APT_LOG="$work/$name.log" bash "$script" "$@" >/dev/null \
        || { echo "FAIL ($name): the installer failed"; exit 1; }
    cat "$work/$name.log"
}

expect() {
    local name="$1" got="$2" want="$3"
    [ "$got" = "$want" ] || { echo "FAIL ($name): apt-get was called with"; echo "$got"; echo "expected"; echo "$want"; exit 1; }
}

apt_install="install -y -q --no-install-recommends"

expect "no npm, list complete" "$(run a 'npm')" \
    "update -q
$apt_install npm"

expect "no npm, cmake missing" "$(run b 'cmake npm')" \
    "update -q
$apt_install cmake npm"

expect "nothing missing" "$(run c '')" ""

printf '#!/bin/bash\n' >"$bin/npm"
chmod +x "$bin/npm"
expect "an npm command" "$(run d 'cmake npm')" \
    "update -q
$apt_install cmake"

rm "$bin/npm"
printf 'sox\n# a comment\nflac\n' >"$work/other.txt"
expect "another list" "$(run e 'sox npm' "$work/other.txt")" \
    "update -q
$apt_install sox"

echo "PASS"
