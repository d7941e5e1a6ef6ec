# bash completion for rigcheck, rigdump and rigsmith. Installed once under
# each program's name, where bash-completion loads it when that program is
# first completed; each copy sets up all three.
#
# Files are offered by name, folders with a slash; a car file (.cf) is
# offered first where one is expected, any file when no car file matches.

# Sets COMPREPLY to the files and folders that begin with $1; with a glob
# pattern as a second argument, the files that match it, and folders.
_carmod_files()
{
    local IFS=$'\n' pattern=${2:-}
    if [[ -n $pattern ]]; then
        COMPREPLY=($(compgen -d -- "$1") $(compgen -f -X "!$pattern" -- "$1"))
        [[ ${#COMPREPLY[@]} -gt 0 ]] && return
    fi
    COMPREPLY=($(compgen -f -- "$1"))
}

_rigcheck()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && { _carmod_files "$cur"; return; }
    done
    # An option's value, after its = or as the next word; bash splits
    # --format=json at the =.
    local option=$prev value=$cur values=""
    if [[ $prev == = ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $cur == = ]]; then
        value=""
    fi
    case $option in
        --format) values="json text" ;;
        --color) values="auto always never" ;;
        # Every code has a page, as rigcheck itself lists them.
        --explain) values=$("${COMP_WORDS[0]}" --help 2>/dev/null | sed -n '/^Codes:/,$ s/^  \([a-z-]*\) .*/\1/p') ;;
    esac
    if [[ -n $values ]]; then
        COMPREPLY=($(compgen -W "$values" -- "$value"))
    elif [[ $cur == -* ]]; then
        # Options are no file names: bash would quote the = of --format= as
        # one (--format\=).
        compopt +o filenames 2>/dev/null
        # The codes that can be silenced, as rigcheck itself lists them:
        # those with warnings or notes.
        local codes
        codes=$("${COMP_WORDS[0]}" --help 2>/dev/null |
                sed -n '/^Codes:/,$ { /^  [a-z]/ { /warning\|note/ s/^  \([a-z-]*\).*/-Wno-\1/p } }')
        COMPREPLY=($(compgen -W "-q --quiet --format=json --format=text --color=auto --color=always
                                 --color=never --all-notes --fix --diff --explain --lsp -h --help --version -- $codes" -- "$cur"))
        [[ $cur == - ]] && COMPREPLY+=(-) # standard input
    else
        _carmod_files "$cur"
    fi
}

# rigdump CAR.cf, or --help or --version as the one argument.
_rigdump()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    [[ $COMP_CWORD -eq 1 ]] || return
    if [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
        _carmod_files "$cur" '*.[cC][fF]'
    fi
}

# rigsmith SRC.txt DEST.cf: two paths and no options.
_rigsmith()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    case $COMP_CWORD in
        1) _carmod_files "$cur" ;;
        2) _carmod_files "$cur" '*.[cC][fF]' ;;
    esac
}

complete -o filenames -F _rigcheck rigcheck
complete -o filenames -F _rigdump rigdump
complete -o filenames -F _rigsmith rigsmith
