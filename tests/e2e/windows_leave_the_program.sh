#!/usr/bin/env bash
# The Windows program's other ways out under Wine: closing the main window by the window manager
# brings the about window, whose link hands the maker's address to the shell's Open (clicked, and
# reached with Tab and opened with Enter), and Escape there ends the program with status 0,
# leaving no process behind. UI Automation reads both windows from the program's own provider, by
# their captions.
# Usage: windows_leave_the_program.sh LAUNCHER PROGRAM.exe PROBE.exe MAKER_URL
launcher=$1
program=$2
probe=$3
maker_url=$4
source "$(dirname "$0")/wine_session.sh"

opened_twice() {
    [ "$(grep -cxF "$maker_url" "$work/opened")" = 2 ]
}
# Fails unless UI Automation reads the window titled $1 as $2 (its framework, its control type
# and the names of its object and its owners) and by its caption.
expect_automation_element() {
    local read
    read=$("$launcher" "$probe" uia "$1" 2>/dev/null | tr -d '\r')
    [ "$read" = "uia $2 $1" ] || fail "UI Automation reads '$1' as '$read', not 'uia $2 $1'"
}

start_desktop
start_windows_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')
expect_automation_element 'RTCW Brenlow - Corvane' 'Qt 50032 Form1'
xdotool windowactivate --sync "$main"
xdotool key alt+F4                # the window manager's close
about=$(window_named '^Brenlow - About$')
xdotool search --onlyvisible --name '^RTCW Brenlow - Corvane$' >/dev/null &&
    fail "the main window is still visible"
echo "PASS: closing the main window shows the about window"
expect_automation_element 'Brenlow - About' 'Qt 50032 Form1.frmAbout'
echo "PASS: UI Automation reads both windows from Qt's provider, by their captions"

click_at "$about" 260 96          # the link (openbox frames this window: no offset)
wait_until 30 grep -qs . "$work/opened" || true
[ "$(cat "$work/opened" 2>/dev/null)" = "$maker_url" ] ||
    fail "the shell was asked to open '$(cat "$work/opened" 2>/dev/null)', not '$maker_url'"
echo "PASS: the link hands $maker_url to the shell's Open"

# From OK, Tab passes the logo and reaches the link; Enter opens it, and the window stays.
xdotool windowfocus --sync "$about"
xdotool key Tab Tab Return
wait_until 30 opened_twice || fail "Enter on the link opened nothing: $(cat "$work/opened")"
visible_window '^Brenlow - About$' >/dev/null || fail "Enter on the link closed the about window"
echo "PASS: Tab reaches the link and Enter opens it"

xdotool windowfocus --sync "$about"
xdotool key Escape
wait_for_exit
[ "$exit_status" = 0 ] || fail "Escape in the about window ended with status $exit_status"
expect_no_program_left
echo "PASS: Escape in the about window ends the program with status 0"
