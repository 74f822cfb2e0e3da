# shellcheck shell=bash
# What the scripts of the Windows tests share: a failure that ends the test with its reason, and
# the name Wine gives a Linux path.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Wine reaches the Linux tree through drive Z:.
windows_path() {
    local path
    path=$(realpath "$1")
    printf 'Z:%s' "${path//\//\\}"
}
