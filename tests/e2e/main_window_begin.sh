# The start of every script that drives the main window, sourced once it has
# set app, out and here:
#
#   source "$here/main_window_begin.sh" NAME TOOL...
#
# NAME names the program's log ($out/NAME.log, its end printed by fail) and
# the pictures, sounds and reports of the run ($out/NAME-*), which go first;
# shot_prefix starts as NAME. Makes the work folder, starts the shared
# helpers and checks that each TOOL is installed.
e2e_name="$1"
shift
mkdir -p "$out"
rm -f "$out/$e2e_name"-* "$out/$e2e_name"*.log
work="$(mktemp -d)"

fail() { echo "FAIL: $*"; [ -f "$out/$e2e_name.log" ] && tail -n 40 "$out/$e2e_name.log"; exit 1; }

source "$here/e2e_common.sh"
shot_prefix="$e2e_name"
source "$here/main_window_common.sh"

# "recorder" asks for the program's sound (start_recording): the build's
# korvani_e2e_recorder, which CTest names in the environment.
for tool in "$@"; do
    if [ "$tool" = recorder ]; then
        [ -x "${KORVANI_E2E_RECORDER:-}" ] || fail "KORVANI_E2E_RECORDER names no recorder (\"${KORVANI_E2E_RECORDER:-}\"): build korvani_e2e_recorder and run the script through ctest"
        records=1
        continue
    fi
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/packages.txt installs it)"
done
