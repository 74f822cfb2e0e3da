#!/usr/bin/env bash
# A map maker's run, in a real X server, started with Qt's own options (which it must not take):
# type the values, choose the file in the real Save As dialog by a name without an extension,
# press Create, and find the exact bytes on disk under that name (Alt with letters typed into the
# name changes nothing). The next Save As opens on the same file, and nothing is kept in the
# user's settings.
# Usage: create_arena_file.sh PROGRAM
program=$1
source "$(dirname "$0")/x_session.sh"

start_x
start_app "$program" -reverse -style fusion
main=$(window_named '^RTCW Brenlow - Corvane$')

# Points are the controls' centres in the window's pixels (twips / 15); with -reverse taken, they
# would hit other controls.
click_at "$main" 90 33            # the name
xdotool key ctrl+a
xdotool type --delay 20 'Fort Omaha'
xdotool key alt+s alt+x alt+c     # no access keys: the name stays as typed
click_at "$main" 56 81            # round time limit
xdotool key End BackSpace BackSpace
xdotool type --delay 20 '5x-'     # only the digit gets in
click_at "$main" 372 32           # Checkpoint
click_at "$main" 404 76           # Save As

dialog=$(window_named '^Save As$')
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 10 "$work/omaha"
xdotool key Return
window_gone '^Save As$'

click_at "$main" 404 112          # Create
printf '{\r\nmap\t\t\t"omaha"\r\nlongname\t\t"Fort Omaha"\r\ntype\t\t\t"wolfmp  wolfcp"\r\ntimelimit\t\t5\r\naxisRespawnTime\t\t30\r\nalliedRespawnTime\t30\r\n}\r\n\r\n' >"$work/expected"
wait_for_bytes "$work/omaha" "$work/expected"
echo "PASS: the arena file was written byte for byte, under the name typed"

# The next Save As opens on the same file: taken as it stands, it is written again, with the
# name changed meanwhile.
click_at "$main" 90 33            # the name
xdotool key End
xdotool type --delay 20 ' II'
click_at "$main" 404 76           # Save As
dialog=$(window_named '^Save As$')
xdotool windowfocus --sync "$dialog"
xdotool key Return
window_gone '^Save As$'
click_at "$main" 404 112          # Create
sed 's/Fort Omaha/Fort Omaha II/' "$work/expected" >"$work/expected-again"
wait_for_bytes "$work/omaha" "$work/expected-again"
echo "PASS: the next Save As opens on the last file chosen"

[ -z "$(ls -A "$work/config")" ] || fail "the program kept settings: $(ls -A "$work/config")"
echo "PASS: nothing is kept in the user's settings"
