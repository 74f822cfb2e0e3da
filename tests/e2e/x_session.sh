# Shared by the end-to-end scripts: a private X server with a window manager, and helpers that
# drive the program the way a person does. Source it; it cleans up after itself on exit.

set -euo pipefail

work=$(mktemp -d)
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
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

start_x() {
    exec 3<> "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    x_pid=$!
    for _ in $(seq 50); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$work/display")"
    start_window_manager
}

# Starts openbox on $DISPLAY and returns once it is up.
start_window_manager() {
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for_window_manager
}

# The window manager is up once it names itself on the root window.
wait_for_window_manager() {
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
        sleep 0.1
    done
    fail "the window manager did not start: $(cat "$work/openbox.log")"
}

start_app() {
    QT_QPA_PLATFORM=xcb "$1" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Waits for a visible window whose title matches, prints its id. A search that meets a window
# being destroyed fails with an X error, so it is simply asked again.
window_named() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return
        fi
        sleep 0.1
    done
    fail "no window named '$1'"
}

# Clicks at a point given in the window's own pixels.
click_at() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
    sleep 0.2
}

# Returns when the program has exited, its status in exit_status. Not in a subshell: only this
# shell can wait for the program.
wait_for_exit() {
    for _ in $(seq 50); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            exit_status=0
            wait "$app_pid" || exit_status=$?
            app_pid=
            return
        fi
        sleep 0.1
    done
    fail "the program is still running"
}
