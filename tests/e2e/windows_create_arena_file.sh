#!/usr/bin/env bash
# A map maker's run of the Windows program under Wine, with a window manager, started with Qt's
# own options (which it must not take): the window comes up active, fixed and centred, the name
# typed at once with é pasted in (Alt with letters changes nothing), the types ticked, the numbers
# typed, the file chosen in Windows' own Save As dialog by a name without an extension (an
# existing file, taken as it is without an overwrite question), Create, and the exact bytes on
# disk, é as 0xE9 through the system's code page. The next Save As opens on that file; a folder that is not there gives Windows' own words
# for it. No settings are left in the registry. Pictures of both windows go to SHOTS when given.
# Usage: windows_create_arena_file.sh LAUNCHER PROGRAM.exe PROBE.exe [SHOTS]
launcher=$1
program=$2
probe=$3
shots=${4:-}
source "$(dirname "$0")/wine_session.sh"

start_desktop
software_before=$(registry_keys 'HKCU\Software')
start_windows_app "$program" -reverse -style fusion
main=$(window_named '^RTCW Brenlow - Corvane$')
expect_active_fixed_centred 'RTCW Brenlow - Corvane' "the main window"
echo "PASS: the main window comes up active, with a fixed frame, centred on the screen"
picture_of "$main" main-window.png

# Typed at once, no click first: the caret is in the name. The points are the controls' centres
# in the client area's pixels (twips / 15); with -reverse taken, they would hit other controls.
xdotool key ctrl+a
xdotool type --delay 20 'Assault on the Fortress of '
paste_text 'Bréhat'
xdotool key alt+s alt+x alt+c     # no access keys: the name stays as typed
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

# A file that is there already, named without an extension: the dialog takes the name as it is
# typed, and the program replaces the file.
mkdir "$work/maps"
echo 'an older arena file' >"$work/maps/fortress"
folder="Z:${work//\//\\}\\maps"
click_in_client "$main" 404 76    # Save As
dialog=$(wait_for_windows_window '#32770 Save As')
grep -qxF '  control ComboBox Arena Map Files (*.arena)' <<<"$dialog" ||
    fail "the Save As dialog's file types do not read 'Arena Map Files (*.arena)':
$dialog"
grep -qxF '  control Button &Save' <<<"$dialog" ||
    fail "the Save As dialog is not Windows' own common dialog:
$dialog"
# The file name field has the focus; Wine reaches the Linux folder through drive Z:.
xdotool type --delay 10 "$folder\\fortress"
xdotool key Return
# An overwrite question would keep a dialog of that class up.
wait_until 30 no_windows_window '#32770' ||
    fail "a dialog is still up after choosing an existing file (an overwrite question?):
$seen"

click_in_client "$main" 404 112   # Create
printf '{\r\nmap\t\t\t"fortress"\r\nlongname\t\t"Assault on the Fortress of Br\351hat"\r\ntype\t\t\t"wolfmp wolfsw wolfcp"\r\ntimelimit\t\t25\r\naxisRespawnTime\t\t15\r\nalliedRespawnTime\t20\r\n}\r\n\r\n' >"$work/expected"
wait_for_bytes "$work/maps/fortress" "$work/expected"
[ "$(ls "$work/maps")" = fortress ] || fail "Create wrote other files: $(ls "$work/maps")"
echo "PASS: the file was written byte for byte under the name typed, é as 0xE9"

# The next Save As opens on the last file: its folder and its name.
click_in_client "$main" 404 76    # Save As
dialog=$(wait_for_windows_window '#32770 Save As')
if ! { grep -qxF '  control ComboBox maps' <<<"$dialog" &&
    grep -qxF '  control Edit fortress' <<<"$dialog"; }; then
    fail "the second Save As does not open on the last file, $folder\\fortress:
$dialog"
fi
echo "PASS: the next Save As opens on the last file chosen"

# A folder that is not there: the dialog takes it, and Create says why it cannot write there in
# Windows' own words (Wine's, in English), copied from the message box as Windows lets one.
xdotool key ctrl+a
xdotool type --delay 10 "$folder\\gone\\beach.arena"
xdotool key Return
wait_until 30 no_windows_window '#32770' || fail "the dialog did not take a path in a missing folder"
click_in_client "$main" 404 112   # Create
message=$(window_named '^ERROR!$')
xdotool windowfocus --sync "$message"
xdotool key ctrl+c
wait_until 30 windows_clipboard_has 'Path not found.' ||
    fail "the message does not give Windows' own words 'Path not found.':
$clipboard"
grep -qF "$folder\\gone\\beach.arena could not be created!" <<<"$clipboard" ||
    fail "the message does not name the file: $clipboard"
xdotool key Return
window_gone '^ERROR!$'
echo "PASS: a file that cannot be written is reported in Windows' own words"

click_in_client "$main" 404 136   # Exit
about=$(window_named '^Brenlow - About$')
expect_active_fixed_centred 'Brenlow - About' "the about window"
echo "PASS: the about window comes up active, with a fixed frame, centred on the screen"
picture_of "$about" about-window.png
xdotool windowfocus --sync "$about"
xdotool key Return
wait_for_exit
[ "$exit_status" = 0 ] || fail "Enter in the about window ended with status $exit_status"
expect_no_program_left
echo "PASS: Exit, then Enter in the about window, ends the program with status 0"

# Windows' own dialog keeps its list of folders under Microsoft's key, as it does for every
# program; the program itself keeps nothing.
registry_keys 'HKCU\Software\QtProject' >/dev/null 2>&1 &&
    fail "the program left settings in HKCU\Software\QtProject"
[ "$(registry_keys 'HKCU\Software')" = "$software_before" ] ||
    fail "the program added keys under HKCU\Software: $(registry_keys 'HKCU\Software')"
echo "PASS: the program leaves nothing in the registry"
