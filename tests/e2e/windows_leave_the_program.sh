#!/usr/bin/env bash
# The Windows program's other ways out under Wine: closing the main window by the window manager
# brings the about window, whose link hands the maker's address to the shell's Open, and Escape
# there ends the program with status 0, leaving no process behind.
# Usage: windows_leave_the_program.sh LAUNCHER PROGRAM.exe PROBE.exe MAKER_URL
launcher=$1
program=$2
probe=$3
maker_url=$4
source "$(dirname "$0")/wine_session.sh"

start_desktop
start_windows_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')
xdotool windowactivate --sync "$main"
xdotool key alt+F4                # the window manager's close
about=$(window_named '^Brenlow - About$')
xdotool search --onlyvisible --name '^RTCW Brenlow - Corvane$' >/dev/null &&
    fail "the main window is still visible"
echo "PASS: closing the main window shows the about window"

click_at "$about" 260 96          # the link (openbox frames this window: no offset)
wait_until 30 grep -qs . "$work/opened" || true
[ "$(cat "$work/opened" 2>/dev/null)" = "$maker_url" ] ||
    fail "the shell was asked to open '$(cat "$work/opened" 2>/dev/null)', not '$maker_url'"
echo "PASS: the link hands $maker_url to the shell's Open"

xdotool windowfocus --sync "$about"
xdotool key Escape
wait_for_exit
[ "$exit_status" = 0 ] || fail "Escape in the about window ended with status $exit_status"
expect_no_program_left
echo "PASS: Escape in the about window ends the program with status 0"
