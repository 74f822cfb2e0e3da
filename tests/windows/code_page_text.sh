#!/usr/bin/env bash
# An arena file's text in the ANSI code page, as check reports it under Wine's C locale, whose
# code page is Windows-1252: the letter 0xF3 is shown as "ó" on a console (through WriteConsoleW,
# whatever the console's own code page), in UTF-8 to a pipe, and in JSON; the byte 0x81, which
# Windows-1252 leaves undefined, stays escaped in each.
# Usage: code_page_text.sh LAUNCHER CONSOLE_HOST.exe RTCW_ARENA.exe
set -euo pipefail
# shellcheck source=tests/windows/wine_test.sh
source "$(dirname "$0")/wine_test.sh"
launcher=$1
host=$2
program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The map differs from the file's name (AR211), which quotes it.
printf '{\r\nmap\t\t\t"l\xf3dz\x81"\r\nlongname\t\t"Caf\xe9"\r\ntype\t\t\t"wolfmp "\r\n}\r\n\r\n' \
    >"$work/other.arena"
arena=$(windows_path "$work/other.arena")
exe=$(windows_path "$program")
expected='map "lódz\x81" differs from the file'"'"'s own name "other"'

seen=$("$launcher" "$host" "$exe" check "$arena" | tr -d '\r' || true)
grep -qF "$expected" <<<"$seen" || fail "on the console the map is not shown as $expected:
$seen"
echo "PASS: on the console the code page's letter is shown as such, the undefined byte escaped"

piped=$("$launcher" "$program" check "$arena" | tr -d '\r' || true)
grep -qF "$expected" <<<"$piped" || fail "to a pipe the map is not written in UTF-8 as $expected:
$(od -c <<<"$piped" | head -20)"
echo "PASS: to a pipe the letter is written in UTF-8"

json=$("$launcher" "$program" check --format=json "$arena" | tr -d '\r' || true)
grep -qF 'map \"lódz\\x81\" differs' <<<"$json" || fail "the JSON message does not hold the letter:
$json"
echo "PASS: in JSON the letter is itself"
