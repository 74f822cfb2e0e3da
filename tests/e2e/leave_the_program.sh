#!/usr/bin/env bash
# The two ways out, in a real X server with a window manager: Exit, then Enter in the about
# window, ends the program; closing the main window by the window manager brings the about
# window, and Escape there ends the program. Both end with status 0.
# Usage: leave_the_program.sh PROGRAM
program=$1
source "$(dirname "$0")/x_session.sh"

# With the main window just left: the about window is up, the main window is not, and KEY in
# the about window ends the program with status 0.
expect_about_window_then_end_with() {
    local about
    about=$(window_named '^Brenlow - About$')
    xdotool search --onlyvisible --name '^RTCW Brenlow - Corvane$' >/dev/null &&
        fail "the main window is still visible"
    xdotool windowfocus --sync "$about"
    xdotool key "$1"
    wait_for_exit
    [ "$exit_status" = 0 ] || fail "$1 in the about window ended with status $exit_status"
}

start_x

start_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')
click_at "$main" 404 136          # Exit
expect_about_window_then_end_with Return
echo "PASS: Exit, then Enter in the about window, ends the program"

start_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')
xdotool windowactivate --sync "$main"
xdotool key alt+F4                # the window manager's close
expect_about_window_then_end_with Escape
echo "PASS: closing the main window shows the about window; Escape ends the program"
