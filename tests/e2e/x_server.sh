# shellcheck shell=bash
# Shared by the end-to-end X session and scripts/test-windows: a private X server, waited for
# until it answers, and the bounded wait that every step of a test run uses. The bounds are
# generous because CI may run on two busy cores, where Xvfb, openbox and Wine take many seconds
# to come up.

# Asks COMMAND... again until it succeeds, for at most SECONDS of wall time; false when the time
# runs out. The time is the clock's, not a count of tries: a try that itself takes long on a busy
# machine does not stretch the bound.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

display_answers() {
    xdpyinfo >/dev/null 2>&1
}

# Starts Xvfb with its log in FOLDER and returns once it answers on DISPLAY, which it exports;
# x_pid is the server's. When a step does not come up, says which on standard error and returns
# 1.
start_x_server() {
    local folder=$1
    : >"$folder/display"
    # Xvfb writes its display's number to the descriptor once it takes connections. -noreset:
    # without it the server resets when its last client leaves, and refuses the connections that
    # come meanwhile, so the window manager starting right after the probe that the display
    # answers would find no display.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$folder/display" \
        >"$folder/xvfb.log" 2>&1 &
    # shellcheck disable=SC2034 # the sourcing script's to end (its cleanup reads it)
    x_pid=$!
    if ! wait_until 60 grep -qx '[0-9][0-9]*' "$folder/display"; then
        echo "the X server did not start within 60 s: $(cat "$folder/xvfb.log")" >&2
        return 1
    fi
    DISPLAY=":$(head -n1 "$folder/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
    if ! wait_until 60 display_answers; then
        echo "the X server on $DISPLAY did not answer within 60 s: $(cat "$folder/xvfb.log")" >&2
        return 1
    fi
}
