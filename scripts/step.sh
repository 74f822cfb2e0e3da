# shellcheck shell=bash
# Sourced by the set-up, build and test commands: runs one named step of theirs (packages,
# configure, build, tests, ...) and, when it fails, says which on standard error and, for
# scripts/test-clean-root, in the file $BRENLOW_STEP_FILE names; there it also says how long each
# step took.
# Usage: step NAME COMMAND [ARGUMENTS...]
step() {
    local name=$1 started=$SECONDS
    shift
    if ! "$@"; then
        echo "${0##*/}: the $name step failed: $*" >&2
        [ -z "${BRENLOW_STEP_FILE:-}" ] || echo "$name" >"$BRENLOW_STEP_FILE"
        exit 1
    fi
    [ -z "${BRENLOW_STEP_FILE:-}" ] || echo "${0##*/}: the $name step took $((SECONDS - started)) s" >&2
}
