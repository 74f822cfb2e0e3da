#!/usr/bin/env bash
# The installer as a user clicks through it under Wine: its refusal of an older Windows and each
# page are pictured into SHOTS_FOLDER (installer-0-old-windows.png, installer-1-welcome.png ...
# installer-5-finish.png), each page as it stands when Enter takes it on; the first and last pages
# show our own picture, the "Start RTCW Brenlow" box of the last page starts the window program;
# an install for all users beside it asks whether to remove it first
# (installer-6-other-install.png), and the silent uninstaller takes the install away again.
# Usage: windows_installer_pages.sh BUILD_FOLDER VERSION LAUNCHER SHOTS_FOLDER SOURCE_FOLDER
set -uo pipefail
build=$1
version=$2
launcher=$3
shots=$4
source=$5
scratch=$(mktemp -d)
setup_pid=
cleanup() {
    [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# The bounded waits of the end-to-end tests: each by the clock, so that a slow try on a busy
# machine does not stretch it.
source "$source/tests/e2e/x_server.sh"
not_there() {
    [ ! -e "$1" ]
}
running() {
    kill -0 "$1" 2>/dev/null
}
not() {
    ! "$@"
}

cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not make the installer"; }
name=rtcw-brenlow-$version-win64
installer=$scratch/cpack/$name.exe
[ -f "$installer" ] || fail "cpack made no $name.exe"
mkdir -p "$shots"
rm -f "$shots"/installer-*.png
# Wine's prefix says it is Windows 7 unless told otherwise for a program.
"$launcher" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name.exe" /v Version /d win10 /f >/dev/null 2>&1

# The first visible window titled $1, waited for; empty when none came within 60 s.
window_named() {
    wait_until 60 window_shown "$1" && echo "$window"
}

window_shown() {
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$window" ]
}

# Pictures the message box `window` into FILE once it holds still.
picture_box() {
    local previous='' now=''
    for _ in $(seq 20); do
        import -window "$1" "$2" 2>/dev/null
        now=$(md5sum <"$2")
        [ "$now" = "$previous" ] && break
        previous=$now
        sleep 0.3
    done
}

# On a Windows older than 10 it says so in a message box of its own (pictured as
# installer-0-old-windows.png), installs nothing, and ends when the box is closed.
"$launcher" reg add 'HKCU\Software\Wine\AppDefaults\old-windows.exe' /v Version /d win81 /f \
    >/dev/null 2>&1
cp "$installer" "$scratch/old-windows.exe"
"$launcher" "$scratch/old-windows.exe" >/dev/null 2>&1 &
setup_pid=$!
refusal=$(window_named "^RTCW Brenlow $version Setup\$")
[ -n "$refusal" ] || fail "on Windows 8.1 the installer showed no message"
picture_box "$refusal" "$shots/installer-0-old-windows.png"
xdotool key --window "$refusal" Return
wait "$setup_pid"
status=$?
setup_pid=
[ "$status" -eq 3 ] || fail "on Windows 8.1 the installer ended with status $status, not 3 (refused)"

"$launcher" "$installer" >/dev/null 2>&1 &
setup_pid=$!
setup=$(window_named "^RTCW Brenlow $version Setup\$")
[ -n "$setup" ] || fail "the installer showed no window"

# The colour of the crosshair's centre in our welcome and finish picture, which NSIS draws at the
# page's top left as it is.
at_centre='%[pixel:p{82,100}]'
ours=$(convert "$source/resources/windows/installer-welcome.bmp" -format "$at_centre" info:)

# A page is ready when its picture differs from the last page's and holds still between two looks;
# the welcome and finish pages (`with_picture`) only once they show ours: until then the finish
# page may still be the page that installs.
last=
picture_page() {
    local file=$shots/installer-$1.png with_picture=$2 previous='' now='' ready=''
    local deadline=$((SECONDS + 90))
    while [ "$SECONDS" -lt "$deadline" ]; do
        import -window "$setup" "$scratch/page.png" 2>/dev/null
        now=$(md5sum <"$scratch/page.png")
        ready=
        if [ "$now" = "$previous" ] && [ "$now" != "$last" ]; then
            ready=yes
            [ "$with_picture" = yes ] &&
                [ "$(convert "$scratch/page.png" -format "$at_centre" info:)" != "$ours" ] && ready=
        fi
        [ -n "$ready" ] && break
        previous=$now
        sleep 0.3
    done
    [ -n "$ready" ] || fail "the installer's page $1 did not come within 90 s (or not with our picture)"
    last=$now
    cp "$scratch/page.png" "$file"
}

# Enter presses each page's default button: Next, I Agree, Next, Install, and at the end Finish.
for page in 1-welcome:yes 2-licence:no 3-users:no 4-folder:no 5-finish:yes; do
    picture_page "${page%:*}" "${page#*:}"
    xdotool key --window "$setup" Return
done

# The last page's box is ticked: Finish starts the window program, from the install's folder.
main=$(window_named '^RTCW Brenlow - Corvane$')
[ -n "$main" ] || fail "Finish with \"Start RTCW Brenlow\" ticked started no window program"
program_pid=$(xdotool getwindowpid "$main" 2>/dev/null)
[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
wait "$setup_pid" 2>/dev/null
setup_pid=

# The install was for the user alone, the page's default. An install for all users beside it
# says so and offers to remove it first (pictured as installer-6-other-install.png); Cancel there
# installs nothing.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\RTCW Brenlow'
"$launcher" "$installer" /ALLUSERS >/dev/null 2>&1 &
setup_pid=$!
question=$(window_named "^RTCW Brenlow $version Setup\$")
[ -n "$question" ] || fail "an install for all users beside the user's own asked nothing"
picture_box "$question" "$shots/installer-6-other-install.png"
xdotool key --window "$question" Escape
wait_until 60 not running "$setup_pid" || fail "Cancel on the question did not end the installer"
wait "$setup_pid" 2>/dev/null
setup_pid=
"$launcher" reg query "${key/HKCU/HKLM}" >/dev/null 2>&1 &&
    fail "Cancel on the question still installed for all users"

# The uninstaller takes the user's install away.
location=$("$launcher" reg query "$key" /v InstallLocation 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *InstallLocation *REG_SZ *//p')
[ -n "$location" ] || fail "the install made no entry in Apps and Features under HKCU"
folder=$("$launcher" winepath -u "$location" 2>/dev/null | tr -d '\r')
"$launcher" "$folder/Uninstall.exe" /S >/dev/null 2>&1
wait_until 120 not_there "$folder"
[ -e "$folder" ] && fail "the uninstaller left $location"
echo "PASS: the installer's five pages are pictured in $shots, and its last page starts the program"
