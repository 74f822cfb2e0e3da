# shellcheck shell=bash
# Shared by the command-line tests written in bash: each check that fails is named, and finish
# ends the script with the count. Source it after `set -uo pipefail`.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# finish MESSAGE: exit 1 after any failure, else print PASS: MESSAGE.
finish() {
    [ "$failures" -eq 0 ] || exit 1
    echo "PASS: $*"
}
