#!/usr/bin/env bash
# The program between pipes and on a terminal: check reads standard input as "-" and as
# /dev/stdin, write puts a file's bytes on standard output, and the severity words are coloured
# on a terminal only, a pseudo-terminal made by script(1) standing in for one.
# Usage: standard_streams.sh PROGRAM GOLDEN-ARENA-FILE
set -uo pipefail
program=$1
golden=$2
. "$(dirname "$0")/failures.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '{\nmap beach\nlongname "Beach"\ntype ffa\n}\n' >"$work/bad.arena"
esc=$'\e'

out=$("$program" check - <"$work/bad.arena")
[ $? -eq 1 ] || fail "check - did not find the error"
grep -qx '<stdin>:4:6: error: type "ffa" holds none of wolfmp, wolfsw, wolfcp; the map is listed under no game type \[AR212\]' <<<"$out" ||
    fail "check - named its finding otherwise: $out"

# shellcheck disable=SC2002 # a pipe, not a redirect: /dev/stdin is then no file to stat
out=$(cat "$work/bad.arena" | "$program" check /dev/stdin)
[ $? -eq 1 ] || fail "check /dev/stdin from a pipe did not find the error: $out"
grep -q '^/dev/stdin:4:6: error:' <<<"$out" || fail "check /dev/stdin said: $out"

"$program" write --map beach - >"$work/out.arena" || fail "write - failed"
cmp -s "$work/out.arena" "$golden" || fail "write - gave other bytes than $golden"
"$program" write --map beach - | cmp -s - "$golden" || fail "write - into a pipe gave other bytes"

# On a terminal the words are coloured; in a pipe, with NO_COLOR set or on a dumb terminal, never.
on_terminal() { script -qec "$(printf '%q ' "$@")" /dev/null; }
out=$(TERM=xterm on_terminal "$program" check "$work/bad.arena")
grep -qF "${esc}[1;31merror:${esc}[0m" <<<"$out" || fail "no colour on a terminal: $(cat -v <<<"$out")"
out=$(TERM=xterm NO_COLOR=1 on_terminal "$program" check "$work/bad.arena")
grep -qF "$esc" <<<"$out" && fail "colour on a terminal with NO_COLOR set"
out=$(TERM=dumb on_terminal "$program" check "$work/bad.arena")
grep -qF "$esc" <<<"$out" && fail "colour on a terminal with TERM=dumb"
out=$(on_terminal "$program" check --color=never "$work/bad.arena")
grep -qF "$esc" <<<"$out" && fail "colour on a terminal with --color=never"
out=$("$program" check "$work/bad.arena")
grep -qF "$esc" <<<"$out" && fail "colour in a pipe"
out=$("$program" check --color=always "$work/bad.arena")
grep -qF "${esc}[1;31merror:" <<<"$out" || fail "no colour in a pipe with --color=always"

finish "standard input and output, and colour on a terminal only"
