#!/usr/bin/env bash
# Formats, in place, the C++ lines added or changed since the base commit in
# tools/format-base (committed, staged, unstaged and untracked alike), and only
# those: what tools/check-format.sh would ask for. Usage: format-changed.sh [checkout]
set -euo pipefail
exec bash "$(dirname "$0")/check-format.sh" --fix "$@"
