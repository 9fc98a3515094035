# bash completion for vastrel; category ids come from the installed program itself.
_vastrel_ids() {
    "${1:-vastrel}" list 2>/dev/null | awk '/^[^ ]/ { print $1 }'
}

_vastrel() {
    local cur prev words cword
    _init_completion 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    }
    local commands="list scan preview clean keep purge-memory"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local options
    case ${words[1]} in
        list)
            COMPREPLY=($(compgen -W "--json" -- "$cur"))
            return
            ;;
        keep)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--list --json --forget" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            return
            ;;
        scan | preview) options="--json --older-than" ;;
        clean) options="--yes --older-than" ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        COMPREPLY=($(compgen -W "$(_vastrel_ids "${words[0]}")" -- "$cur"))
    fi
}
complete -F _vastrel vastrel
