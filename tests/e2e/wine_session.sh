# Shared by the Windows end-to-end scripts: the helpers of x_session.sh, with the Windows program
# started under Wine and questions asked of Windows itself. Source it after setting `launcher` (the
# command that runs a Windows program, scripts/wine-run) and `probe` (window_probe.exe).
# shellcheck shell=bash

: "${launcher:?set launcher before sourcing wine_session.sh}" "${probe:?and probe}"

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# The X server is the one of the Wine prefix's own session (scripts/test-windows starts a private
# one for the whole run): Wine's desktop process, which carries the clipboard between X and
# Windows, lives on the display the prefix first started on. The scripts bring the window manager.
start_desktop() {
    [ -n "${DISPLAY:-}" ] || fail "no DISPLAY: Wine's windows need an X server"
    start_window_manager
}

# The shell's Open under Wine ends in xdg-open: this one records the address it was given.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# Starts PROGRAM.exe [ARGUMENTS...].
start_windows_app() {
    PATH="$work/bin:$PATH" "$launcher" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# What Windows sees on the desktop: windows and their controls, one per line (window_probe.cpp).
windows_seen() {
    "$launcher" "$probe" 2>/dev/null | tr -d '\r'
}

# Whether Windows shows a window of class $1; what it shows is left in `seen`.
windows_window_shown() {
    seen=$(windows_seen)
    grep -q "^window $1" <<<"$seen"
}

no_windows_window() {
    ! windows_window_shown "$1"
}

# Whether the window that takes the keyboard is titled $1; what Windows shows is left in `seen`.
windows_foreground() {
    seen=$(windows_seen)
    grep -qxF "foreground $1" <<<"$seen"
}

# The style bits, extended style bits and outer rectangle (left top right bottom) of the window
# titled $1 among what Windows showed last (`seen`).
frame_of() {
    awk -v title="$1" '
        found && /^  frame / { sub(/^  frame /, ""); print; exit }
        /^window / { rest = substr($0, 8); found = substr(rest, index(rest, " ") + 1) == title }
    ' <<<"$seen"
}

# Fails unless the span from START to END stands in the middle of SIZE pixels, to a pixel.
# Usage: expect_centred WHAT START END SIZE
expect_centred() {
    local before=$2 after=$(($4 - $3))
    ((before - after <= 1 && after - before <= 1)) ||
        fail "$1 is not centred on the screen: $before pixels before it, $after after it"
}

# Fails unless the window titled $1 (called $2 in what it says) takes the keyboard once shown,
# has a fixed frame, not a resizing one, and stands centred on the screen.
expect_active_fixed_centred() {
    wait_until 60 windows_foreground "$1" ||
        fail "$2 is not active when shown; Windows shows:
$seen"
    local frame style left top right bottom width height
    frame=$(frame_of "$1")
    read -r style _ left top right bottom <<<"$frame"
    (( (style & 0x00040000) == 0 )) || fail "$2 has a resizing frame: $frame" # WS_THICKFRAME
    read -r _ width height <<<"$(grep '^screen ' <<<"$seen")"
    expect_centred "$2" "$left" "$right" "$width"
    expect_centred "$2" "$top" "$bottom" "$height"
}

# The subkeys of a registry key, one a line; fails where there is no such key.
registry_keys() {
    "$launcher" reg query "$1" 2>/dev/null | tr -d '\r' | grep -v '^$'
}

# Waits until Windows shows a window of class $1, prints what it shows.
wait_for_windows_window() {
    wait_until 60 windows_window_shown "$1" ||
        fail "Windows shows no window of class $1 after 60 s; it shows:
$seen"
    echo "$seen"
}

# Wine draws the main window's caption and its fixed border inside its X window, which openbox
# leaves undecorated: a point of the client area is this far into the X window.
client_x=3
client_y=19
click_in_client() {
    click_at "$1" $(($2 + client_x)) $(($3 + client_y))
}

# Puts text into the focused field through the clipboard: xdotool's typing of characters outside
# the keyboard map does not reach Wine as typed. xclip holds the clipboard until it is ended;
# Wine takes the new owner's text on in its own time, so the paste waits until Windows' own
# clipboard holds it.
paste_text() {
    printf '%s' "$1" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
    clip_pid=$!
    wait_until 30 windows_clipboard_holds "$1" ||
        fail "Windows' clipboard holds '$clipboard', not '$1', after 30 s"
    xdotool key ctrl+v
}

windows_clipboard_holds() {
    clipboard=$("$launcher" "$probe" clipboard 2>/dev/null)
    [ "$clipboard" = "$1" ]
}

# Whether Windows' clipboard holds text with $1 in it; the text is left in `clipboard`.
windows_clipboard_has() {
    clipboard=$("$launcher" "$probe" clipboard 2>/dev/null | tr -d '\r')
    grep -qF "$1" <<<"$clipboard"
}

# No process of the program is left in this Wine prefix.
expect_no_program_left() {
    local pid
    for pid in $(pgrep -f '^[^ ]*rtcw-brenlow\.exe' || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            fail "a process of the program is left: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
        fi
    done
}

# A picture of a window with what the window manager draws around it, into $shots when given.
picture_of() {
    [ -n "${shots:-}" ] || return 0
    mkdir -p "$shots"
    import -frame -window "$1" "$shots/$2" || fail "no picture of $2"
}
