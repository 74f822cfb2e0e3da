#!/usr/bin/env bash
# The Windows download as a user gets it: cpack makes the zip and the installer from the build
# folder's programs; the zip holds both programs stripped, README.txt and the licence, and its
# programs run from where it was unpacked; the installer, run silently under Wine, puts them into
# Program Files with a Start menu entry and an uninstaller, and they start from there.
# Usage: windows_download.sh BUILD_FOLDER VERSION LAUNCHER
set -uo pipefail
build=$1
version=$2
launcher=$3
scratch=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack could not make the download"
    exit 1
fi
name=rtcw-brenlow-$version-win64
for file in "$name.zip" "$name.exe"; do
    [ -f "$scratch/cpack/$file" ] || { echo "FAIL: cpack made no $file"; exit 1; }
done

# The programs say who they are from wherever they are: rtcw-arena its version, the window program
# its main window (on the X server of DISPLAY), which is then closed.
expect_programs_run_from() {
    local shown
    shown=$("$launcher" "$1/rtcw-arena.exe" --version 2>/dev/null | tr -d '\r')
    [ "$shown" = "rtcw-arena $version" ] || fail "$1/rtcw-arena.exe --version printed \"$shown\""
    "$launcher" "$1/rtcw-brenlow.exe" >/dev/null 2>&1 &
    app_pid=$!
    local window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^RTCW Brenlow - Corvane$' 2>/dev/null) && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "$1/rtcw-brenlow.exe showed no main window"
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=
}

unzip -q "$scratch/cpack/$name.zip" -d "$scratch/unzipped"
unpacked=$scratch/unzipped/$name
for file in rtcw-brenlow.exe rtcw-arena.exe README.txt LICENSE.txt; do
    [ -f "$unpacked/$file" ] || fail "the zip lacks $name/$file: $(unzip -Z1 "$scratch/cpack/$name.zip")"
done
for program in rtcw-brenlow.exe rtcw-arena.exe; do
    x86_64-w64-mingw32-objdump -h "$unpacked/$program" | grep -q '\.debug_' &&
        fail "$program in the zip is not stripped"
    # Self-contained: every DLL it names comes with Windows, none from MinGW or Qt.
    x86_64-w64-mingw32-objdump -p "$unpacked/$program" | grep -iE 'DLL Name: (lib|qt)' &&
        fail "$program needs a DLL that is not Windows' own"
done
grep -q 'scripts/' "$unpacked/README.txt" || fail "README.txt does not say where the arena file goes"
grep -q 'MIT' "$unpacked/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
expect_programs_run_from "$unpacked"

# Bounded: a message box the silent mode does not answer would wait for a click for ever.
timeout 120 "$launcher" "$scratch/cpack/$name.exe" /S >"$scratch/install.log" 2>&1 ||
    fail "the installer ended with status $?: $(cat "$scratch/install.log")"
installed="$WINEPREFIX/drive_c/Program Files/RTCW Brenlow"
for file in rtcw-brenlow.exe rtcw-arena.exe README.txt LICENSE.txt Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the installer put no $file into $installed"
done
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'RTCW Brenlow.lnk' | head -n1)
[ -n "$shortcut" ] || fail "the installer made no Start menu entry"
expect_programs_run_from "$installed"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $name.zip and $name.exe hold both programs, which run from the zip and from Program Files"
