# Waits of the end-to-end scripts, sourced by them.

# Runs the command ($2...) every tenth of a second until it succeeds, for at
# most $1 seconds (once at least); returns 1 when it never did. Every wait of
# the scripts is one of these: for a state, with a limit that only catches a
# hang.
poll_until() {
    local deadline=$(( SECONDS + $1 ))
    shift
    while :; do
        "$@" && return 0
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# The limit of a wait for what the program shows or plays: ten times the
# slowest of them in the normal tree on two busy cores (the grid painted and
# still after the start: 10 s), where each try is a screenshot or a look at a
# recording.
hang_limit=120
