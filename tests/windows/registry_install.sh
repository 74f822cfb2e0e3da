#!/usr/bin/env bash
# A lone pk3 checked where the registry says the game is installed, under Wine: with no key,
# check finds no game folder and says so (AR412); once the retail installer's key names an
# install, or Steam's key names Steam's folder, the game's own pk3s of that install's Main are
# used (a texture of theirs is found, one found nowhere is an error), and so are those of a
# Steam library that Steam's own list names. The keys go into a Wine prefix of this test's own,
# with its own wineserver, which it ends: the run's prefix is shared by tests that check lone
# pk3s and must find no install.
# Usage: registry_install.sh LAUNCHER RTCW_ARENA.exe MAP.bsp
set -euo pipefail
# shellcheck source=tests/windows/wine_test.sh
source "$(dirname "$0")/wine_test.sh"
launcher=$1
program=$2
bsp=$3
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
cleanup() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The map draws textures/beach/sand and textures/beach/water, among others; its pk3 holds
# neither. An install's pak0.pk3 holds the sand.
mkdir -p "$work/Downloads/maps" "$work/Downloads/scripts" "$work/stock/textures/beach"
cp "$bsp" "$work/Downloads/maps/mp_beach.bsp"
printf '{\r\nmap\t\t\t"mp_beach"\r\nlongname\t\t"Beach"\r\ntype\t\t\t"wolfmp "\r\n}\r\n\r\n' \
    >"$work/Downloads/scripts/mp_beach.arena"
(cd "$work/Downloads" && zip -qr mp_beach.pk3 maps scripts)
printf 'sand' >"$work/stock/textures/beach/sand.jpg"
(cd "$work/stock" && zip -qr pak0.pk3 textures)
retail=$work/Games/RTCW
steam=$work/Steam
for main in "$retail/Main" "$steam/steamapps/common/Return To Castle Wolfenstein/Main"; do
    mkdir -p "$main"
    cp "$work/stock/pak0.pk3" "$main/"
done
pk3=$(windows_path "$work/Downloads/mp_beach.pk3")

"$launcher" wineboot -i >"$work/wineboot.log" 2>&1 || {
    cat "$work/wineboot.log" >&2
    fail "Wine could not set up the test's own prefix"
}

check() {
    "$launcher" "$program" check "$pk3" | tr -d '\r' || true
}

seen=$(check)
grep -qF "no game folder holds the game's own pk3s" <<<"$seen" ||
    fail "without a key, a game folder was found:
$seen"
echo "PASS: with no install in the registry, check says it found no game folder"

expect_found() { # WHAT
    grep -qF "AR412" <<<"$seen" && fail "$1 named no game folder check used:
$seen"
    grep -qF "textures/beach/water (shader of a surface of the map): no shader" <<<"$seen" ||
        fail "$1: the texture found nowhere is not named:
$seen"
    grep -qF "textures/beach/sand" <<<"$seen" && fail "$1: the install's own texture is named:
$seen"
    echo "PASS: $1 names the install whose pk3s check uses"
}

retail_key='HKLM\Software\Activision\Return to Castle Wolfenstein'
"$launcher" reg add "$retail_key" /v InstallPath /d "$(windows_path "$retail")" /f /reg:32 >/dev/null
seen=$(check)
expect_found "the retail installer's key (32-bit view)"
"$launcher" reg delete "$retail_key" /f /reg:32 >/dev/null

# Steam keeps its own folder with `/` in the user's key; the game is in its library there.
steam_path=$(windows_path "$steam")
"$launcher" reg add 'HKCU\Software\Valve\Steam' /v SteamPath /d "${steam_path//\\//}" /f >/dev/null
seen=$(check)
expect_found "Steam's SteamPath"

# The game in another of Steam's libraries, which Steam's libraryfolders.vdf names (with its
# backslashes doubled, as Steam writes them).
library=$work/SteamLibrary
mkdir -p "$library/steamapps"
mv "$steam/steamapps/common" "$library/steamapps/"
library_path=$(windows_path "$library")
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' \
    "${steam_path//\\/\\\\}" "${library_path//\\/\\\\}" >"$steam/steamapps/libraryfolders.vdf"
seen=$(check)
expect_found "a library in Steam's libraryfolders.vdf"
