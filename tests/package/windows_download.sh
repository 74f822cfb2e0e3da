#!/usr/bin/env bash
# The Windows download as a user gets it: cpack makes the zip and the installer from the build
# folder's programs; the zip holds both programs stripped, README.txt and the licence, and its
# programs run from where it was unpacked. The installer carries our version resource and icon and
# asks for no administrator rights; run silently under Wine it refuses a Windows older than 10,
# installs for the user alone by default (the user's own program folder, HKCU, the user's Start
# menu with Documents as the working folder, Explorer's "Check with RTCW Brenlow" on .pk3, .arena
# and folders, whose command checks a pk3) and for all users with /ALLUSERS (Program Files, HKLM),
# and each uninstaller takes all of it away again: the registry is as it was before, keys above
# its own that the install made included.
# Usage: windows_download.sh BUILD_FOLDER VERSION LAUNCHER SOURCE_FOLDER
set -uo pipefail
build=$1
version=$2
launcher=$3
source=$4
scratch=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
# The bounded waits of the end-to-end tests: each by the clock, so that a slow try on a busy
# machine does not stretch it.
source "$source/tests/e2e/x_server.sh"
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
installer=$scratch/cpack/$name.exe

# Whether the uninstaller has taken away the FOLDER and the registry KEY.
uninstalled() {
    [ ! -e "$1" ] && ! reg_exists "$2"
}

# The programs say who they are from wherever they are: rtcw-arena its version, the window program
# its main window (on the X server of DISPLAY), which is then closed.
main_window_shown() {
    xdotool search --onlyvisible --name '^RTCW Brenlow - Corvane$' >/dev/null 2>&1
}

expect_programs_run_from() {
    local shown
    shown=$("$launcher" "$1/rtcw-arena.exe" --version 2>/dev/null | tr -d '\r')
    [ "$shown" = "rtcw-arena $version" ] || fail "$1/rtcw-arena.exe --version printed \"$shown\""
    "$launcher" "$1/rtcw-brenlow.exe" >/dev/null 2>&1 &
    app_pid=$!
    wait_until 60 main_window_shown || fail "$1/rtcw-brenlow.exe showed no main window in 60 s"
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=
}

unzip -q "$scratch/cpack/$name.zip" -d "$scratch/unzipped"
unpacked=$scratch/unzipped/$name
for file in rtcw-brenlow.exe rtcw-arena.exe README.txt LICENSE.txt radiant-build-menu.xml; do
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
grep -q 'Windows 10' "$unpacked/README.txt" || fail "README.txt does not name the Windows it needs"
grep -q 'MIT' "$unpacked/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
expect_programs_run_from "$unpacked"

# The installer's own resources, as Explorer and Windows read them: windres writes them out as a
# resource script, the manifest (1 24) as 32-bit words.
resources=$(x86_64-w64-mingw32-windres -i "$installer" -O rc 2>&1)
for line in 'VALUE "ProductName", "RTCW Brenlow"' "VALUE \"ProductVersion\", \"$version\"" \
    'VALUE "LegalCopyright", "Copyright (c) 2026 the RTCW Brenlow authors"' 'RT_GROUP_ICON'; do
    grep -qF "$line" <<<"$resources" || fail "the installer's resources lack $line"
done
manifest=$(perl -ne 'if (/^1 24 / .. /^END/) { print pack("V", hex $1) while /0x([0-9a-f]{8})L/g }' \
    <<<"$resources")
grep -qF 'level="asInvoker"' <<<"$manifest" ||
    fail "the installer asks for more than the user's own rights: $manifest"
# Its icon is ours: the same seven pictures as the programs'.
icons=$(grep -c '^[0-9]* 3 /\* RT_ICON \*/' <<<"$resources")
[ "$icons" -eq 7 ] || fail "the installer's icon has $icons pictures, not the 7 of ours"

# Wine's prefix says it is Windows 7 unless told otherwise for a program: the installer under its
# own name is told Windows 10, a copy of it under another name Windows 8.1.
"$launcher" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name.exe" /v Version /d win10 /f >/dev/null 2>&1
"$launcher" reg add 'HKCU\Software\Wine\AppDefaults\old-windows.exe' /v Version /d win81 /f \
    >/dev/null 2>&1

# The value `name` ("" for the key's own) of registry key `key`, or nothing when there is none.
reg_value() {
    local option=(/v "$2")
    [ -z "$2" ] && option=(/ve)
    "$launcher" reg query "$1" "${option[@]}" 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *\([^ ].*[^ ]\|(Default)\) *REG_[A-Z_]* *//p' | head -n1
}
reg_exists() {
    "$launcher" reg query "$1" >/dev/null 2>&1
}
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\RTCW Brenlow'
verb_keys=('Software\Classes\SystemFileAssociations\.pk3\shell\RTCWBrenlow.Check'
           'Software\Classes\SystemFileAssociations\.arena\shell\RTCWBrenlow.Check'
           'Software\Classes\Directory\shell\RTCWBrenlow.Check')
windows_path() {
    "$launcher" winepath -w "$1" 2>/dev/null | tr -d '\r'
}
unix_path() {
    "$launcher" winepath -u "$1" 2>/dev/null | tr -d '\r'
}
# The registry's keys below HKCU\Software and HKLM\Software, with their values, as text in FILE.
# Left out: Wine's own note of the Linux menu entries it made for a Start menu entry (MenuFiles),
# which Wine keeps after the entry goes; Windows has no such key.
snapshot_registry() {
    local root
    for root in HKCU HKLM; do
        "$launcher" reg export "$root\Software" "$(windows_path "$scratch/export.reg")" /y \
            >/dev/null 2>&1 || fail "reg export $root\Software failed"
        iconv -f UTF-16 -t UTF-8 "$scratch/export.reg" | tr -d '\r' |
            awk '/^\[/ { wine = /\\Software\\Wine\\MenuFiles\]$/ } !wine'
    done >"$1"
}
# Fails unless the registry is as FILE (a snapshot) holds it; shows what differs.
expect_registry_as() {
    snapshot_registry "$scratch/registry-now"
    local differences
    differences=$(diff "$1" "$scratch/registry-now") ||
        fail "$2 left the registry otherwise than it found it:
$differences"
}

# A pk3 the game lists without a finding, for the Explorer verb's check.
mkdir -p "$scratch/pk3/scripts" "$scratch/pk3/maps" "$scratch/pk3/levelshots"
cp "$source/tests/arena/golden/beach.arena" "$scratch/pk3/scripts/"
printf 'IBSP' >"$scratch/pk3/maps/beach.bsp"
printf 'JFIF' >"$scratch/pk3/levelshots/beach.jpg"
(cd "$scratch/pk3" && zip -q -X -r ../beach.pk3 maps scripts levelshots)

# Too old a Windows: a clear refusal, and nothing installed.
cp "$installer" "$scratch/old-windows.exe"
timeout 120 "$launcher" "$scratch/old-windows.exe" /S >/dev/null 2>&1
status=$?
[ "$status" -eq 3 ] || fail "on Windows 8.1 the installer ended with status $status, not 3 (refused)"
reg_exists "HKCU\\$uninstall_key" && fail "on Windows 8.1 the installer still installed"

# Installs with `options`, then checks what the install of `root` (HKCU or HKLM) holds in the
# folder `expected`, and that the uninstaller removes it and leaves the registry as the snapshot
# `before` holds it: every key the install made goes, and only those.
try_install() {
    local root=$1 expected=$2 before=$3
    shift 3
    # The folder above the install's, which the install may make; the uninstall then takes it.
    local parent parent_there=no
    parent=$(dirname "$(unix_path "$expected")")
    [ -e "$parent" ] && parent_there=yes
    timeout 120 "$launcher" "$installer" /S "$@" >"$scratch/install.log" 2>&1 ||
        fail "the installer ($*) ended with status $?: $(cat "$scratch/install.log")"
    local location
    location=$(reg_value "$root\\$uninstall_key" InstallLocation)
    if [ "$location" != "$expected" ]; then
        fail "the install ($*) is not in Apps and Features of $root with the folder $expected," \
            "but \"$location\""
        return
    fi
    local folder
    folder=$(unix_path "$location")
    for file in rtcw-brenlow.exe rtcw-arena.exe README.txt LICENSE.txt Uninstall.exe; do
        [ -f "$folder/$file" ] || fail "the installer ($*) put no $file into $location"
    done
    local other=HKLM
    [ "$root" = HKLM ] && other=HKCU
    reg_exists "$other\\$uninstall_key" && fail "the install ($*) wrote into $other as well"
    # For the user alone nothing lands where only administrators may write.
    [ "$root" = HKCU ] && [ -e "$(unix_path "$program_files\\RTCW Brenlow")" ] &&
        fail "the install for the user alone wrote into $program_files"

    # Explorer's verb, under the install's own root, on each type, without replacing the type's
    # own program; its command checks a pk3 as rtcw-arena check does.
    local key command
    for key in "${verb_keys[@]}"; do
        [ "$(reg_value "$root\\$key" "")" = "Check with RTCW Brenlow" ] ||
            fail "the install ($*) has no \"Check with RTCW Brenlow\" under $root\\$key"
        command=$(reg_value "$root\\$key\\command" "")
        [ "$command" = "\"$location\\rtcw-arena.exe\" check \"%1\"" ] ||
            fail "the verb's command under $root\\$key is \"$command\""
        reg_exists "$other\\$key" && fail "the install ($*) wrote $other\\$key"
    done
    reg_exists 'HKCU\Software\Classes\.pk3' && fail "the install ($*) took over the .pk3 type"
    # The verb's command line as Explorer runs it on a pk3: %1 is the file's path.
    command=$(reg_value "$root\\${verb_keys[0]}\\command" "")
    local program=${command#\"}
    program=${program%%\"*}
    local arguments=${command#\""$program"\" }
    if [ "$arguments" = 'check "%1"' ]; then
        local report
        report=$(timeout 60 "$launcher" "$(unix_path "$program")" check \
            "$(windows_path "$scratch/beach.pk3")" </dev/null 2>&1 | tr -d '\r')
        grep -q '1 arena file checked: 0 errors, 0 warnings' <<<"$report" ||
            fail "the verb's command on beach.pk3 printed: $report"
    fi

    # The Start menu entry of the install's users, started in the user's Documents folder.
    local menu shortcut
    menu=$(unix_path "$("$launcher" cmd /c echo '%APPDATA%' 2>/dev/null | tr -d '\r')")/Microsoft/Windows
    [ "$root" = HKLM ] &&
        menu=$(unix_path "$("$launcher" cmd /c echo '%ProgramData%' 2>/dev/null | tr -d '\r')")/Microsoft/Windows
    shortcut="$menu/Start Menu/Programs/RTCW Brenlow.lnk"
    # For all users, each user's own: the folder is named as Windows' own entries name it.
    local documents='%USERPROFILE%\Documents'
    [ "$root" = HKCU ] &&
        documents=$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Personal)
    if [ ! -f "$shortcut" ]; then
        fail "the install ($*) made no Start menu entry $shortcut"
    elif ! strings -el "$shortcut" | grep -qxF "$documents"; then
        fail "the Start menu entry ($*) does not start in $documents: $(strings -el "$shortcut")"
    fi
    expect_programs_run_from "$folder"

    # The uninstaller goes on from a copy of itself and returns at once: wait until it is done.
    "$launcher" "$folder/Uninstall.exe" /S >/dev/null 2>&1
    wait_until 120 uninstalled "$folder" "$root\\$uninstall_key"
    [ -e "$folder" ] && fail "the uninstaller ($*) left $location: $(ls "$folder")"
    [ -e "$shortcut" ] && fail "the uninstaller ($*) left the Start menu entry"
    reg_exists "$root\\$uninstall_key" && fail "the uninstaller ($*) left Apps and Features' entry"
    for key in "${verb_keys[@]}"; do
        reg_exists "$root\\$key" && fail "the uninstaller ($*) left $root\\$key"
    done
    expect_registry_as "$before" "the install and uninstall ($*)"
    local parent_now=no
    [ -e "$parent" ] && parent_now=yes
    [ "$parent_now" = "$parent_there" ] ||
        fail "the install and uninstall ($*) left $parent as there: $parent_now, not $parent_there"
}

local_app_data=$("$launcher" cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
program_files=$("$launcher" cmd /c echo '%ProgramFiles%' 2>/dev/null | tr -d '\r')
snapshot_registry "$scratch/registry-before"
try_install HKCU "$local_app_data\\Programs\\RTCW Brenlow" "$scratch/registry-before"
snapshot_registry "$scratch/registry-before"
# What the installer before this one left of an install for all users: its Start menu folder
# with its two entries, and its key of the maker's. Installing again takes them away.
common_menu=$(unix_path "$("$launcher" cmd /c echo '%ProgramData%' 2>/dev/null | tr -d '\r')")
old_menu="$common_menu/Microsoft/Windows/Start Menu/Programs/RTCW Brenlow"
mkdir -p "$old_menu"
touch "$old_menu/RTCW Brenlow.lnk" "$old_menu/Uninstall.lnk"
"$launcher" reg add 'HKLM\Software\Corvane\RTCW Brenlow' /v 'Start Menu Folder' /d 'RTCW Brenlow' /f \
    >/dev/null 2>&1
try_install HKLM "$program_files\\RTCW Brenlow" "$scratch/registry-before" /ALLUSERS
[ -e "$old_menu" ] && fail "the install for all users left the earlier installer's Start menu folder"
reg_exists 'HKLM\Software\Corvane' && fail "the install for all users left the earlier installer's key"

# An install for one scope beside one for the other: silently the two stand side by side, unless
# /REMOVEOTHER removes the other first (its folder, its entry, the keys it made).
snapshot_registry "$scratch/registry-before"
user_folder=$(unix_path "$local_app_data\\Programs\\RTCW Brenlow")
all_folder=$(unix_path "$program_files\\RTCW Brenlow")
silent_install() {
    timeout 120 "$launcher" "$installer" /S "$@" >"$scratch/install.log" 2>&1 ||
        fail "the installer ($*) ended with status $?: $(cat "$scratch/install.log")"
}
silent_install
silent_install /ALLUSERS
if ! { reg_exists "HKCU\\$uninstall_key" && reg_exists "HKLM\\$uninstall_key"; }; then
    fail "a silent install for all users without /REMOVEOTHER did not leave the user's own beside it"
fi
silent_install /REMOVEOTHER
reg_exists "HKLM\\$uninstall_key" && fail "/REMOVEOTHER left the install for all users in Apps"
[ -e "$all_folder" ] && fail "/REMOVEOTHER left $program_files\\RTCW Brenlow: $(ls "$all_folder")"
reg_exists "HKCU\\$uninstall_key" || fail "after /REMOVEOTHER there is no install for the user"
silent_install /ALLUSERS /REMOVEOTHER
reg_exists "HKCU\\$uninstall_key" && fail "/ALLUSERS /REMOVEOTHER left the user's own install in Apps"
[ -e "$user_folder" ] && fail "/ALLUSERS /REMOVEOTHER left the user's folder: $(ls "$user_folder")"
"$launcher" "$all_folder/Uninstall.exe" /S >/dev/null 2>&1
wait_until 120 uninstalled "$all_folder" "HKLM\\$uninstall_key"
expect_registry_as "$scratch/registry-before" "installs for both scopes, each removing the other,"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $name.zip and $name.exe hold both programs, which run from the zip and from an install" \
    "for the user alone and for all users; the uninstaller takes each away, the registry as it" \
    "was, and /REMOVEOTHER removes the other scope's install first"
