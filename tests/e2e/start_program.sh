#!/usr/bin/env bash
# The README's start command as a new user runs it: scripts/run installs what is missing, builds
# the program and starts it. Here it runs under a private X server until the main window shows,
# and the window is then closed.
# Usage: tests/e2e/start_program.sh   (from any folder)
cd "$(dirname "$0")/../.."
source scripts/step.sh
# The X server and its tools are in the same list scripts/run installs from.
step packages scripts/setup
source tests/e2e/x_session.sh

main_window_or_end() {
    visible_window '^RTCW Brenlow - Corvane$' >/dev/null || not running "$app_pid"
}

start_x
start_app scripts/run
# A first build from nothing: minutes on two busy cores.
wait_until 1800 main_window_or_end || fail "scripts/run showed no main window within 30 min"
running "$app_pid" || fail "scripts/run ended without showing the main window:
$(tail -n 40 "$work/app.log")"
echo "PASS: scripts/run built and started the program"
