#!/usr/bin/env bash
# A map maker's run, in a real X server: type the values, choose the file in the real Save As
# dialog, press Create, and find the exact bytes on disk.
# Usage: create_arena_file.sh PROGRAM
program=$1
source "$(dirname "$0")/x_session.sh"

start_x
start_app "$program"
main=$(window_named '^RTCW Brenlow - Corvane$')

# Points are the controls' centres in the window's pixels (twips / 15).
click_at "$main" 90 33            # the name
xdotool key ctrl+a
xdotool type --delay 20 'Fort Omaha'
click_at "$main" 56 81            # round time limit
xdotool key End BackSpace BackSpace
xdotool type --delay 20 '5x-'     # only the digit gets in
click_at "$main" 372 32           # Checkpoint
click_at "$main" 404 76           # Save As

dialog=$(window_named '^Save As$')
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 10 "$work/omaha.arena"
xdotool key Return
window_gone '^Save As$'

click_at "$main" 404 112          # Create
printf '{\r\nmap\t\t\t"omaha"\r\nlongname\t\t"Fort Omaha"\r\ntype\t\t\t"wolfmp  wolfcp"\r\ntimelimit\t\t5\r\naxisRespawnTime\t\t30\r\nalliedRespawnTime\t30\r\n}\r\n\r\n' >"$work/expected"
wait_for_bytes "$work/omaha.arena" "$work/expected"
echo "PASS: the arena file was written byte for byte"
