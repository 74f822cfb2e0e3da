#!/usr/bin/env bash
# The two ways out, in a real X server with a window manager: Exit, then Enter in the about
# window, ends the program; closing the main window by the window manager brings the about
# window, and Escape there ends the program. Both end with status 0.
# Usage: leave_the_program.sh PROGRAM
program=$1
source "$(dirname "$0")/x_session.sh"

start_x

start_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')
click_at "$main" 404 136          # Exit
about=$(window_named '^Brenlow - About$')
xdotool search --onlyvisible --name '^RTCW Brenlow - Corvane$' >/dev/null &&
    fail "Exit left the main window visible"
xdotool windowfocus --sync "$about"
xdotool key Return
wait_for_exit
[ "$exit_status" = 0 ] || fail "Exit then Enter ended with status $exit_status"
echo "PASS: Exit, then Enter in the about window, ends the program"

start_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')
xdotool windowactivate --sync "$main"
xdotool key alt+F4                # the window manager's close
about=$(window_named '^Brenlow - About$')
xdotool search --onlyvisible --name '^RTCW Brenlow - Corvane$' >/dev/null &&
    fail "closing left the main window visible"
xdotool windowfocus --sync "$about"
xdotool key Escape
wait_for_exit
[ "$exit_status" = 0 ] || fail "close then Escape ended with status $exit_status"
echo "PASS: closing the main window shows the about window; Escape ends the program"
