#!/usr/bin/env bash
# Files dropped on rtcw-arena.exe in Explorer, under Wine: started with their full paths alone on a
# console of its own, it checks them, shows the report (a name outside the console's code page
# whole, through WriteConsoleW), ends with "Press any key to close this window." and waits for the
# key; its exit status is the check's. Started from a command prompt it never waits, and to a pipe
# it writes UTF-8.
# Usage: dropped_files.sh LAUNCHER CONSOLE_HOST.exe RTCW_ARENA.exe
set -euo pipefail
# shellcheck source=tests/windows/wine_test.sh
source "$(dirname "$0")/wine_test.sh"
launcher=$1
host=$2
program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A map name that differs from its file's (a warning), and a folder with an error in it.
mkdir "$work/Łódź" "$work/broken"
printf '{\r\nmap\t\t\t"beach"\r\nlongname\t\t"Beach Landing"\r\ntype\t\t\t"wolfmp "\r\n}\r\n\r\n' \
    >"$work/Łódź/łódź.arena"
printf '{\r\nmap\t\t\t"village"\r\nlongname\t\t"Vill"age"\r\n}\r\n\r\n' >"$work/broken/village.arena"
arena=$(windows_path "$work/Łódź/łódź.arena")
folder=$(windows_path "$work/broken")
exe=$(windows_path "$program")

status=0
seen=$("$launcher" "$host" "$exe" "$arena" "$folder" | tr -d '\r') || status=$?
[ "$status" = 1 ] || fail "the dropped files' check ended with status $status, not 1 (an error):
$seen"
grep -qF "$arena:2:" <<<"$seen" || fail "the report does not name $arena as written:
$seen"
grep -qF "village.arena:3:" <<<"$seen" || fail "the dropped folder was not checked:
$seen"
grep -qxF "Press any key to close this window." <<<"$seen" ||
    fail "no 'Press any key to close this window.' at the end:
$seen"
grep -qxF "console_host: pressed a key" <<<"$seen" || fail "it did not wait for a key"
echo "PASS: dropped files are checked, the report shown whole, and the window waits for a key"

status=0
seen=$("$launcher" "$host" cmd /c "$exe" "$arena" | tr -d '\r') || status=$?
[ "$status" = 0 ] || fail "from a command prompt the check ended with status $status:
$seen"
grep -qF "$arena:2:" <<<"$seen" || fail "from a command prompt the report does not name $arena:
$seen"
grep -qF "Press any key" <<<"$seen" && fail "from a command prompt it asks for a key:
$seen"
echo "PASS: started from a command prompt it shows the report and does not wait"

piped=$("$launcher" "$program" "$arena" | tr -d '\r')
grep -qF "$arena:2:" <<<"$piped" || fail "to a pipe the report is not in UTF-8:
$piped"
grep -qF "Press any key" <<<"$piped" && fail "to a pipe it asks for a key"
echo "PASS: to a pipe the report is UTF-8 and nothing waits"
