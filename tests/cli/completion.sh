#!/usr/bin/env bash
# The shell completion of rtcw-arena, asked as a user's Tab asks it: bash through bash-completion's
# own loader from the place the packages install it, zsh through compinit. Both offer the
# commands, each command's options exactly as `rtcw-arena help COMMAND` lists them (so the lists
# cannot drift from the program), the rule codes of `explain` and --ignore, the values of
# --format, --color and --builds, and the files each command takes.
# Usage: completion.sh PROGRAM COMPLETION_FOLDER
set -uo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/failures.sh"
program=$(realpath "$1")
completion=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# bash-completion loads a command's completion from share/bash-completion/completions/COMMAND of
# the folders in XDG_DATA_DIRS, the first time the command is completed.
mkdir -p "$scratch/share/bash-completion/completions" "$scratch/files/sub"
cp "$completion/rtcw-arena.bash" "$scratch/share/bash-completion/completions/rtcw-arena"
touch "$scratch/files/"{a.arena,b.pk3,C.PK3,c.bsp,d.txt}
cd "$scratch/files" || exit 1

# The words bash offers at the end of LINE (split at blanks; bash-completion joins "--x=" itself).
bash_matches() {
    XDG_DATA_DIRS=$scratch/share PATH=$(dirname "$program"):$PATH bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion || exit 1
        _completion_loader rtcw-arena
        registration=$(complete -p rtcw-arena) || exit 1
        function=${registration#*-F }; function=${function%% *}
        line=$1
        read -ra COMP_WORDS <<<"$line"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        "$function" rtcw-arena "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' bash "$1" | sort -u
}
zsh_matches() {
    timeout 60 zsh -f "$here/completion_matches.zsh" "$completion" "$(dirname "$program")" "$1"
}
# The last item of a comma list only, as zsh offers it.
last_items() {
    sed 's/.*,//' | sort -u
}

expect() { # LINE EXPECTED (words with blanks between)
    local line=$1 expected
    expected=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | sort -u)
    for shell in bash zsh; do
        local got
        got=$("${shell}_matches" "$line" | last_items)
        [ "$got" = "$expected" ] ||
            fail "$shell offers for '$line': ${got//$'\n'/ }, not ${expected//$'\n'/ }"
    done
}

# The program's own lists: its commands, and each command's options as its help prints them.
commands=$("$program" help | sed -n '/^Subcommands:/,$s/^  \([a-z]\+\) .*/\1/p' | tr '\n' ' ')
[ -n "$commands" ] || fail "no commands in rtcw-arena help"
options_of() {
    "$program" help "$@" | sed -n '/^Options:/,/^$/p' | grep -oE '^  (-[A-Za-z],)?--[a-z-]+' | tr ',' '\n'
}
codes=$("$program" explain | awk '{ print $1 }' | tr '\n' ' ')

expect "rtcw-arena " "$commands"
expect "rtcw-arena ch" "check"
expect "rtcw-arena -" "$(options_of)"
for command in $commands; do
    expect "rtcw-arena $command -" "$(options_of "$command")"
done
expect "rtcw-arena explain " "$codes"
expect "rtcw-arena help " "$commands"
expect "rtcw-arena check --ignore AR101,AR40" "$(tr ' ' '\n' <<<"$codes" | grep '^AR40')"
expect "rtcw-arena check --format=" "gcc json sarif github"
expect "rtcw-arena pack --color " "auto always never"
expect "rtcw-arena check --builds=retail,io" "iortcw iortcw-arm"
expect "rtcw-arena write --name " ""
# Files by what each command takes, their names' letter case aside, and folders to go into.
expect "rtcw-arena check " "a.arena b.pk3 C.PK3 sub"
expect "rtcw-arena check --strict -- " "a.arena b.pk3 C.PK3 sub"
expect "rtcw-arena write " "a.arena sub"
expect "rtcw-arena pack " "c.bsp sub"
expect "rtcw-arena pack -o " "b.pk3 C.PK3 sub"

finish "bash and zsh complete rtcw-arena's commands, options, codes and files"
