# shellcheck shell=bash
# Shared by the end-to-end scripts: a private X server with a window manager, and helpers that
# drive the program the way a person does. Source it; it cleans up after itself on exit. Every
# wait is for a condition (the display answers, a window shows, a file is written, a process
# ends), bounded by wall time, and says what did not happen when it runs out.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"

work=$(mktemp -d)
cleanup() {
    # The X server last: the others are its clients. Each one is waited for, so that the next test
    # on a display that outlives this one (the Wine session's) finds no window manager of this one.
    end_process "${app_pid:-}"
    end_process "${clip_pid:-}"
    end_process "${wm_pid:-}"
    end_process "${x_pid:-}"
    [ -n "${KEEP_E2E_LOG:-}" ] && cp "$work/app.log" /tmp/brenlow-app.log
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null &&
        cp "$work/failure.png" "${TMPDIR:-/tmp}/brenlow-e2e-failure.png" &&
        echo "screen saved to ${TMPDIR:-/tmp}/brenlow-e2e-failure.png" >&2
    exit 1
}

running() {
    kill -0 "$1" 2>/dev/null
}

# Ends a process of this shell's: asked to end, then killed if it has not within 30 s.
end_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    wait_until 30 not running "$1" || kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

not() {
    ! "$@"
}

start_x() {
    start_x_server "$work" || fail "no X server for the test"
    start_window_manager
}

# Starts openbox on $DISPLAY and returns once it has taken the screen.
start_window_manager() {
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    wait_until 60 display_answers ||
        fail "the X server on $DISPLAY did not answer within 60 s, so no window manager started"
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until 60 window_manager_has_screen ||
        fail "the window manager did not take the screen within 60 s: $(cat "$work/openbox.log")"
}

# Openbox writes its pid on the root window once it manages the screen, and takes it away when
# it ends: the pid tells this test's window manager from one an earlier test left behind.
window_manager_has_screen() {
    running "$wm_pid" || fail "the window manager did not start: $(cat "$work/openbox.log")"
    [ "$(xprop -root -notype _OPENBOX_PID 2>/dev/null)" = "_OPENBOX_PID = $wm_pid" ]
}

# Starts PROGRAM [ARGUMENTS...], its user settings in a folder of the test's own.
start_app() {
    mkdir -p "$work/config"
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# The id of a visible window whose title matches $1, if there is one. A search that meets a
# window being destroyed fails with an X error: that is no window yet, and is asked again.
visible_window() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && echo "$id"
}

# Waits for a visible window whose title matches, prints its id.
window_named() {
    wait_until 60 visible_window "$1" || fail "no window named '$1' showed within 60 s"
}

# Waits until no visible window's title matches.
window_gone() {
    wait_until 60 not visible_window "$1" >/dev/null ||
        fail "the window named '$1' is still up after 60 s"
}

# Clicks at a point given in the window's own pixels. The move waits until the pointer has left
# where it was, so it starts from the screen's corner: on a display an earlier test left, the
# pointer may stand on the point already, and the wait would last until xdotool gives up. The
# pause after the click is a person's pace between two actions, no wait for something to happen:
# the program takes X's events in order.
click_at() {
    xdotool mousemove 0 0 mousemove --sync --window "$1" "$2" "$3" click 1
    sleep 0.2
}

# Waits until FILE holds the bytes of EXPECTED (a file), which a program writes in its own
# time; fails with both as od shows them when it does not within 30 s.
wait_for_bytes() {
    wait_until 30 cmp -s "$2" "$1" && return
    [ -f "$1" ] || fail "no file $1 was written"
    fail "$1 differs:
$(od -An -tx1 -c "$1")
expected:
$(od -An -tx1 -c "$2")"
}

# Returns when the program has exited, its status in exit_status. Not in a subshell: only this
# shell can wait for the program.
# shellcheck disable=SC2034 # exit_status is the sourcing script's to read
wait_for_exit() {
    wait_until 60 not running "$app_pid" || fail "the program is still running after 60 s"
    exit_status=0
    wait "$app_pid" || exit_status=$?
    app_pid=
}
