# bash completion for rtcw-arena                              -*- shell-script -*-
# Installed as share/bash-completion/completions/rtcw-arena, where bash-completion loads it the
# first time the command is completed. The commands and options are the ones `rtcw-arena help
# COMMAND` lists (tests/cli/completion.sh holds them against it); the rule codes are asked of the
# program itself, so they are those of the rtcw-arena being completed.

_rtcw_arena_codes() {
    "$1" explain 2>/dev/null | while read -r code _; do
        [[ $code == AR* ]] && printf '%s\n' "$code"
    done
}

_rtcw_arena() {
    local cur prev words cword split
    _init_completion -s || return

    local command="" at i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        write | check | explain | pack | help)
            command=${words[i]} at=$i
            break
            ;;
        esac
    done

    local report="--format --color --ignore --builds --strict"
    local options takes_value=""
    case $command in
    write)
        options="-h --help --name --multiplayer --stopwatch --checkpoint --timelimit
            --axis-respawn --allied-respawn --map --force $report"
        takes_value="--name|--timelimit|--axis-respawn|--allied-respawn|--map"
        ;;
    check)
        options="-h --help $report -q --quiet --statistics --game --stock -j --jobs"
        takes_value="-j|--jobs"
        ;;
    pack)
        options="-h --help -o --output --dry-run --force -j --jobs $report -q --quiet
            --statistics"
        takes_value="-o|--output|-j|--jobs"
        ;;
    explain | help) options="-h --help" ;;
    *) options="-h --help -V --version" ;;
    esac

    # A comma list (--builds, --ignore) completes its last item.
    local listed=${cur%"${cur##*,}"} item=${cur##*,}
    case $prev in
    --format)
        mapfile -t COMPREPLY < <(compgen -W "gcc json sarif github" -- "$cur")
        return
        ;;
    --color)
        mapfile -t COMPREPLY < <(compgen -W "auto always never" -- "$cur")
        return
        ;;
    --builds)
        mapfile -t COMPREPLY < <(compgen -P "$listed" -W "retail iortcw iortcw-arm" -- "$item")
        [[ ${#COMPREPLY[@]} -eq 1 ]] && compopt -o nospace
        return
        ;;
    --ignore)
        mapfile -t COMPREPLY < <(compgen -P "$listed" -W "$(_rtcw_arena_codes "$1")" -- "$item")
        [[ ${#COMPREPLY[@]} -eq 1 ]] && compopt -o nospace
        return
        ;;
    -o | --output)
        [[ $command == pack ]] && _filedir pk3
        return
        ;;
    --game)
        _filedir -d
        return
        ;;
    --stock)
        _filedir pk3
        return
        ;;
    esac
    if [[ -n $takes_value && $prev == @($takes_value) ]]; then
        return # a name or a number: nothing to offer
    fi
    [[ $split == true ]] && return

    # Options until -- ends them.
    local after_end=false
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && after_end=true
    done
    if [[ $cur == -* && $after_end == false ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    case $command in
    "") mapfile -t COMPREPLY < <(compgen -W "write check explain pack help" -- "$cur") ;;
    help)
        ((cword == at + 1)) &&
            mapfile -t COMPREPLY < <(compgen -W "write check explain pack help" -- "$cur")
        ;;
    write) _filedir arena ;;
    check) _filedir '@(arena|pk3)' ;;
    pack) _filedir bsp ;;
    explain) mapfile -t COMPREPLY < <(compgen -W "$(_rtcw_arena_codes "$1")" -- "$cur") ;;
    esac
}
complete -F _rtcw_arena rtcw-arena
