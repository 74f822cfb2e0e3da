#!/usr/bin/env bash
# scripts/wine-run against a stand-in for wine that counts its starts: a test program that Wine
# ended before it started (status 1, no output) is started again, at most three times in all;
# one that failed with something to say, or any other program, is started once. What the program
# prints and reads passes through.
# Usage: wine_run_retry.sh SCRIPTS/WINE-RUN
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The stand-in ends silently with status 1 on its first $silent starts, then does what its
# program's name says: ok.exe prints its input and succeeds, bad.exe says why and fails.
mkdir "$work/bin"
cat >"$work/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
starts=$(($(cat "$STARTS") + 1))
echo "$starts" >"$STARTS"
[ "$starts" -le "$SILENT" ] && exit 1
case "$1" in
*ok*) echo "output of $1"; cat ;;
*) echo "reason of $1" >&2; exit 1 ;;
esac
STANDIN
chmod +x "$work/bin/wine"

# Usage: expect PROGRAM SILENT_STARTS STARTS STATUS
expect() {
    echo 0 >"$work/starts"
    local status=0
    PATH="$work/bin:$PATH" WINEPREFIX=$work STARTS=$work/starts SILENT=$2 \
        "$wine_run" "$1" <<<"input" >"$work/out" 2>"$work/err" || status=$?
    [ "$(cat "$work/starts")" = "$3" ] ||
        fail "$1 after $2 silent starts was started $(cat "$work/starts") times, not $3"
    [ "$status" = "$4" ] || fail "$1 after $2 silent starts ended with $status, not $4"
}

expect ok_tests.exe 0 1 0
if ! grep -qx "output of ok_tests.exe" "$work/out" || ! grep -qx input "$work/out"; then
    fail "the test program's output or input did not pass: $(cat "$work/out")"
fi
expect ok_tests.exe 2 3 0
grep -q "Wine ended before ok_tests.exe started" "$work/err" ||
    fail "a start made again was not said: $(cat "$work/err")"
grep -qx "output of ok_tests.exe" "$work/out" || fail "the third start's output was lost"
expect ok_tests.exe 3 3 1
expect bad_tests.exe 0 1 1
grep -qx "reason of bad_tests.exe" "$work/err" || fail "the failure's reason was lost"
expect ok.exe 1 1 1
echo "scripts/wine-run starts a test program again only when Wine ended before it started"
