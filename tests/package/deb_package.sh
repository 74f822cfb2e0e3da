#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from the build folder's binaries, without
# a word from lintian's pedantic run, with the icon at every size of the icon theme and an AppStream
# entry that appstreamcli passes, unpacked into a scratch folder, and its own rtcw-arena run from
# there.
# Usage: deb_package.sh BUILD_FOLDER VERSION DEBIAN_VERSION GOLDEN_BEACH_ARENA
set -uo pipefail
build=$1
version=$2
debian_version=$3
golden=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# cpack only installs what the build left and builds nothing, so it cannot race a build. Its own
# folder (-B) keeps this run apart from a cpack by hand in the build folder.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack could not make the package"
    exit 1
fi
deb="$scratch/cpack/rtcw-brenlow_${debian_version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
    echo "FAIL: cpack made no $(basename "$deb"), but:" "$(cd "$scratch/cpack" && echo *.deb)"
    exit 1
fi

shown=$(dpkg-deb -f "$deb" Version)
[ "$shown" = "$debian_version" ] || fail "Version is \"$shown\", not $debian_version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: \"$depends\""
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
icons=usr/share/icons/hicolor
for file in usr/bin/rtcw-brenlow usr/bin/rtcw-arena usr/share/applications/rtcw-brenlow.desktop \
    $icons/scalable/apps/rtcw-brenlow.svg usr/share/metainfo/com.example.rtcw_brenlow.metainfo.xml \
    usr/share/man/man1/rtcw-arena.1.gz usr/share/man/man1/rtcw-brenlow.1.gz \
    usr/share/doc/rtcw-brenlow/copyright usr/share/doc/rtcw-brenlow/changelog.Debian.gz \
    usr/share/bash-completion/completions/rtcw-arena usr/share/zsh/vendor-completions/_rtcw-arena \
    usr/share/doc/rtcw-brenlow/radiant-build-menu.xml; do
    grep -qxF "./$file" <<<"$contents" || fail "the package lacks /$file"
done

# Everything lintian's pedantic run prints fails the package, its informational tags included;
# what cannot be mended is overridden, with the reason, in resources/debian/lintian-overrides.
if ! command -v lintian >/dev/null; then
    fail "lintian is missing (Debian package lintian)"
else
    lint=$(lintian --no-cfg --pedantic --display-info "$deb" 2>&1 | grep -E '^[EWIP]: ')
    [ -z "$lint" ] || fail "lintian finds fault with the package:
$lint"
fi

dpkg-deb -x "$deb" "$scratch/root"

# Each size of the icon theme's, in the folder of its real size.
for size in 16 24 32 48 64 128 256; do
    icon="$scratch/root/$icons/${size}x$size/apps/rtcw-brenlow.png"
    if [ ! -f "$icon" ]; then
        fail "the package lacks the $size px icon /${icon#"$scratch/root/"}"
    elif ! file "$icon" | grep -q "PNG image data, $size x $size,"; then
        fail "the $size px icon is not $size x $size: $(file -b "$icon")"
    fi
done
# The AppStream entry as software centres read it: valid, and naming the desktop entry and
# icon the package holds (validate-tree reads them together; no web look-ups of its addresses).
# Its pedantic and informational notes do not change its exit status, but fail here too.
if ! command -v appstreamcli >/dev/null; then
    fail "appstreamcli is missing (Debian package appstream)"
elif ! appstreamcli validate-tree --pedantic --no-net "$scratch/root" >"$scratch/appstream.log" 2>&1 ||
    grep -qE '^ *[EWIP]: ' "$scratch/appstream.log"; then
    fail "appstreamcli finds fault with the AppStream entry:
$(cat "$scratch/appstream.log")"
fi
program="$scratch/root/usr/bin/rtcw-arena"
shown=$("$program" --version)
[ "$shown" = "rtcw-arena $version" ] || fail "--version prints \"$shown\""

# The beach values spelt out, so the packaged program's option parsing runs too.
written="$scratch/beach.arena"
"$program" write --name "Beach Landing" --multiplayer --timelimit 10 --axis-respawn 30 \
    --allied-respawn 30 "$written" 2>"$scratch/write.err" ||
    fail "write ended with status $?: $(cat "$scratch/write.err")"
if [ ! -f "$written" ]; then
    fail "write made no file"
elif ! cmp -s "$golden" "$written"; then
    fail "the written file differs from $golden:
$(od -An -c "$written")
expected:
$(od -An -c "$golden")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $(basename "$deb") holds both programs, and its rtcw-arena writes the golden file"
