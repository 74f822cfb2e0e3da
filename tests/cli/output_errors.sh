#!/usr/bin/env bash
# A report that cannot be written ends the program with status 2 and, where standard error still
# works, a message: the program's standard output and error on /dev/full, a device that is always
# full, and into a pipe nobody reads any more. Usage: output_errors.sh PROGRAM
set -uo pipefail
program=$1
. "$(dirname "$0")/failures.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '{\nmap beach\nlongname "Beach"\ntype wolfmp\n}\n' >"$work/beach.arena"

# expect STATUS STDERR-PATTERN COMMAND...: runs COMMAND and holds its status and standard error.
expect() {
    local status=$1 pattern=$2
    shift 2
    local got
    got=$("$@" 2>&1 >/dev/null)
    local code=$?
    [ "$code" -eq "$status" ] || fail "$* gave status $code, not $status"
    grep -qE -- "$pattern" <<<"$got" || fail "$* said '$got', nothing like '$pattern'"
}

full() { "$@" >/dev/full; }
expect 2 '^rtcw-arena: cannot write standard output: No space left on device$' \
    full "$program" check "$work/beach.arena"
expect 2 'cannot write standard output' full "$program" --help

# A pipe whose reader is gone, with SIGPIPE ignored as some shells and CI runners leave it: the
# write fails with EPIPE. The FIFO is opened for reading and writing, then for writing, and the
# reading side closed, so no reader is left when the program starts.
mkfifo "$work/pipe"
# shellcheck disable=SC2094 # one FIFO opened both ways on purpose, as said above
exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
closed_pipe() { (trap '' PIPE && exec "$@" >&4); }
expect 2 '^rtcw-arena: cannot write standard output: Broken pipe$' \
    closed_pipe "$program" check "$work/beach.arena"
exec 4>&-

# Standard error full as well: nothing can be said, the status alone tells.
"$program" check "$work/beach.arena" >/dev/full 2>/dev/full
[ $? -eq 2 ] || fail "check with both outputs full did not give status 2"
# write reports what the check finds on standard error.
"$program" write --name 'a\b' "$work/other.arena" 2>/dev/full
[ $? -eq 2 ] || fail "write with standard error full did not give status 2"

finish "output that cannot be written gives status 2"
