#!/usr/bin/env bash
# usage: private_shm.sh SCRIPT ARGS...
#
# Runs an end-to-end script with a /dev/shm of its own, in a mount namespace
# that ends with it. JACK keeps its servers' registry there, with room for
# eight: a server that dies without unregistering (a kill it cannot trap)
# keeps its entry until a server of the same name starts, and every run names
# its server anew, so eight such deaths would stop every later server on the
# machine with "Too many servers already active". A private /dev/shm takes
# whatever is left with it. Where no mount namespace can be made (no root, no
# user namespaces), the script runs with the machine's /dev/shm.
set -u
script="$1"
shift

if [ -z "${KORVANI_PRIVATE_SHM:-}" ] && unshare --mount true 2>/dev/null; then
    export KORVANI_PRIVATE_SHM=1
    # shellcheck disable=SC2016 # expanded by the inner shell
    exec unshare --mount --propagation private bash -c \
        'mount -t tmpfs -o mode=1777,size=512m korvani-shm /dev/shm || exit 1; exec bash "$@"' private-shm "$script" "$@"
fi

exec bash "$script" "$@"
