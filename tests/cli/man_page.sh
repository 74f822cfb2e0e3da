#!/usr/bin/env bash
# The manual page keeps up with the program: every long option the three --help texts print has
# an entry in it, and groff renders it without a warning, as lintian wants of a packaged page.
# Usage: man_page.sh PROGRAM PAGE
set -uo pipefail
program=$1
page=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

options=$({ "$program" --help && "$program" write --help && "$program" check --help; } |
    grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "the --help texts name no long option"
# Each option has an entry of its own: a .TP paragraph whose tag line names it. The page spells
# each hyphen of an option \-, which prints as the one a shell needs.
tags=$(grep -A1 '^\.TP' "$page")
for option in $options; do
    grep -qF -- "${option//-/\\-}" <<<"$tags" || fail "$page has no entry for $option"
done

# Indented paragraphs stand inside .RS/.RE: an .IP of its own width outside one resets the indent
# of the paragraphs after it.
outside=$(awk '/^\.RS/ { depth++ } /^\.RE/ { depth-- } /^\.IP/ && depth == 0 { print NR ": " $0 }' "$page")
[ -z "$outside" ] || fail "$page has .IP outside .RS/.RE:
$outside"

# The JSON example is a document a JSON parser reads, once groff's escapes are read as groff does.
json=$(awk '/^\.B \\-\\-format=json$/ { found = 1 } found && /^\.EX/ { inside = 1; next }
            inside && /^\.EE/ { exit } inside' "$page" |
    sed -e 's/\\e/\\/g' -e 's/\\(dq/"/g' -e 's/\\-/-/g')
if [ -z "$json" ]; then
    fail "$page has no JSON example after --format=json"
elif ! python3 -c 'import json, sys; json.loads(sys.stdin.read())' <<<"$json" 2>/dev/null; then
    fail "the JSON example of $page is no JSON document:
$json"
fi

if ! command -v groff >/dev/null; then
    fail "groff is missing (Debian package groff-base)"
else
    warnings=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page:
$warnings"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: the page has all $(wc -w <<<"$options") long options and renders cleanly"
