#!/usr/bin/env bash
# Both windows as a screen reader meets them, through AT-SPI, in a real X server on a session bus
# of the test's own (run it under dbus-run-session): every object of each window has a name (the
# name box its frame's caption, and it has the focus at start), the outcome of Save As and of
# Create is announced, and the about window's link is reached with Tab and opened by Enter and by
# the reader's own press, the window staying up. The link's opener is a stand-in xdg-open that
# writes down what it was given.
# Usage: dbus-run-session -- read_by_a_screen_reader.sh PROGRAM
program=$1
here=$(dirname "$0")
source "$here/x_session.sh"
# Debian's Python, which has pyatspi, whatever python3 comes first on PATH.
reader() {
    /usr/bin/python3 "$here/accessible_tree.py" "$@"
}
trap 'end_process "${listener_pid:-}"; cleanup' EXIT

# Qt speaks AT-SPI only when a screen reader is said to run, unless told to always.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# Reads the window named $1 into $work/tree; fails when an object in it has no name. A window
# the bus does not show yet (status 3) is asked for again.
read_window() {
    local status=0
    reader tree rtcw-brenlow "$1" >"$work/tree" 2>"$work/unnamed" || status=$?
    [ "$status" = 1 ] && fail "objects of '$1' have no name: $(cat "$work/unnamed")
$(cat "$work/tree")"
    [ "$status" = 0 ]
}
window_reads() {
    read_window "$1" && grep -qxF "$2" "$work/tree"
}
# Waits until the window named $1 reads with the line $2 (a role and a name, in brackets).
expect_line() {
    wait_until 60 window_reads "$1" "$2" ||
        fail "'$1' does not read '$2' within 60 s:
$(cat "$work/tree")"
}
# Whether the link opener was given $2 exactly $1 times.
opened_times() {
    [ "$(grep -cxF "$2" "$work/opened" 2>/dev/null)" = "$1" ]
}
heard() {
    grep -qxF "$1" "$work/heard" 2>/dev/null
}
expect_heard() {
    wait_until 30 heard "$1" || fail "not announced within 30 s: '$1'; heard:
$(cat "$work/heard")"
}

start_x
start_app "$program"
main_title='RTCW Brenlow - Corvane'
main=$(window_named "^$main_title\$")
expect_line "$main_title" "  [text] 'Name of map' (focused)"
sed 's/^/    /' "$work/tree"
echo "PASS: every object of the main window has a name; the focused name box is its frame's"

# Not through reader(): the pid must be Python's own, for the end to reach it.
/usr/bin/python3 "$here/accessible_tree.py" listen "$work/heard" &
listener_pid=$!
wait_until 30 heard listening || fail "the AT-SPI listener did not start within 30 s"
click_at "$main" 404 76           # Save As
dialog=$(window_named '^Save As$')
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 10 "$work/beach.arena"
xdotool key Return
window_gone '^Save As$'
expect_heard "status bar	$work/beach.arena will be created after you press the [Create] button!"
click_at "$main" 404 112          # Create
expect_heard "status bar	$work/beach.arena has been succesfully created!"
echo "PASS: the outcome of Save As and of Create is announced"

click_at "$main" 404 136          # Exit
about_title='Brenlow - About'
about=$(window_named "^$about_title\$")
expect_line "$about_title" "  [push button] 'OK' (focused)"
sed 's/^/    /' "$work/tree"
echo "PASS: every object of the about window has a name"

xdotool windowfocus --sync "$about"
xdotool key Tab Tab
url=$(sed -n "s/^  \[link\] '\(.*\)'.*/\1/p" "$work/tree")
[ -n "$url" ] || fail "the about window has no link"
expect_line "$about_title" "  [link] '$url' (focused)"
xdotool key Return
wait_until 30 opened_times 1 "$url" || fail "Enter on the link opened nothing"
reader press rtcw-brenlow "$about_title" link "$url" || fail "the link cannot be pressed"
wait_until 30 opened_times 2 "$url" ||
    fail "the screen reader's press of the link opened nothing"
visible_window "^$about_title\$" >/dev/null || fail "opening the link closed the about window"
running "$app_pid" || fail "opening the link ended the program"
echo "PASS: Tab reaches the link, and Enter and the screen reader's press open it"

xdotool key Escape
wait_for_exit
[ "$exit_status" = 0 ] || fail "Escape in the about window ended with status $exit_status"
