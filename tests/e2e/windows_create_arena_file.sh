#!/usr/bin/env bash
# A map maker's run of the Windows program under Wine, with a window manager: a long name with é
# pasted in, the types ticked, the numbers typed, the file chosen in Windows' own Save As dialog
# (an existing one, taken without an overwrite question), Create, and the exact bytes on disk, é
# as 0xE9 through the system's code page. Pictures of both windows go to SHOTS when given.
# Usage: windows_create_arena_file.sh LAUNCHER PROGRAM.exe PROBE.exe [SHOTS]
launcher=$1
program=$2
probe=$3
shots=${4:-}
source "$(dirname "$0")/wine_session.sh"

start_desktop
start_windows_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')
picture_of "$main" main-window.png

# Points are the controls' centres in the client area's pixels (twips / 15).
click_in_client "$main" 90 33     # the name
xdotool key ctrl+a
xdotool type --delay 20 'Assault on the Fortress of '
paste_text 'Bréhat'
click_in_client "$main" 56 81     # round time limit
xdotool key End BackSpace BackSpace
xdotool type --delay 20 '25'
click_in_client "$main" 188 81    # Axis respawn
xdotool key End BackSpace BackSpace
xdotool type --delay 20 '15'
click_in_client "$main" 332 81    # Allied respawn
xdotool key End BackSpace BackSpace
xdotool type --delay 20 '20'
click_in_client "$main" 300 32    # Stopwatch
click_in_client "$main" 372 32    # Checkpoint

# A file that is there already: the dialog takes it as it is, the program replaces it.
echo 'an older arena file' >"$work/fortress.arena"
click_in_client "$main" 404 76    # Save As
dialog=$(wait_for_windows_window '#32770')
grep -qxF '  control ComboBox Arena Map Files (*.arena)' <<<"$dialog" ||
    fail "the Save As dialog's file types do not read 'Arena Map Files (*.arena)':
$dialog"
grep -q '^  control ExplorerBrowserControl' <<<"$dialog" ||
    fail "the Save As dialog is not Windows' own common item dialog:
$dialog"
# The file name field has the focus; Wine reaches the Linux folder through drive Z:.
xdotool type --delay 10 "Z:${work//\//\\}\\fortress.arena"
xdotool key Return
# An overwrite question would keep a dialog of that class up.
wait_until 30 no_windows_window '#32770' ||
    fail "a dialog is still up after choosing an existing file (an overwrite question?):
$seen"

click_in_client "$main" 404 112   # Create
printf '{\r\nmap\t\t\t"fortress"\r\nlongname\t\t"Assault on the Fortress of Br\351hat"\r\ntype\t\t\t"wolfmp wolfsw wolfcp"\r\ntimelimit\t\t25\r\naxisRespawnTime\t\t15\r\nalliedRespawnTime\t20\r\n}\r\n\r\n' >"$work/expected"
wait_for_bytes "$work/fortress.arena" "$work/expected"
echo "PASS: the arena file was written byte for byte, é as 0xE9"

click_in_client "$main" 404 136   # Exit
about=$(window_named '^Brenlow - About$')
picture_of "$about" about-window.png
xdotool windowfocus --sync "$about"
xdotool key Return
wait_for_exit
[ "$exit_status" = 0 ] || fail "Enter in the about window ended with status $exit_status"
expect_no_program_left
echo "PASS: Exit, then Enter in the about window, ends the program with status 0"
