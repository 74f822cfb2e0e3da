# The matches zsh's completion offers for a command line, one a line, as a user pressing Tab at
# its end would be offered them: an interactive zsh -f on a pseudo-terminal, compinit with the
# completion's folder first on fpath, and compadd wrapped to print what each call adds.
# Usage: zsh -f completion_matches.zsh COMPLETION_FOLDER PROGRAM_FOLDER LINE
zmodload zsh/zpty || exit 1
zpty shell zsh -f -i
zpty -w shell "LISTMAX=100000 PS1='' PROMPT='' RPROMPT=''; PATH=${(q)2}:\$PATH"
zpty -w shell "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
# Calls that only ask for matches (-O, -A, -D) add nothing, so they are not printed.
zpty -w shell 'compadd() {
    if (( ${@[(I)-[OAD]*]} )); then builtin compadd "$@"; return; fi
    local -a found; builtin compadd -O found "$@"
    (( $#found )) && print -rl -- "" ${(@)found/#/MATCH: }
    builtin compadd "$@"
}'
zpty -w shell 'matches() { zle complete-word; print -rl -- "" "END-OF""-MATCHES"; }
zle -N matches; bindkey "^I" matches'
zpty -w -n shell "$3"$'\t'
zpty -r -m shell out '*END-OF-MATCHES*' || exit 1
print -r -- "$out" | tr -d '\r' | sed -n 's/^MATCH: //p' | sort -u
zpty -d shell
