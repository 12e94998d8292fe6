# bash completion for hexlore: the options and subcommands, register descriptions after
# -j/--json, files of pairs after parse, dumps after dump and diff, traces after trace, and the words of the options that take fixed ones.

# Descriptions are offered first: JSON and SVD files (and folders to look into); any file
# when nothing of those matches.
_hexlore_description_files()
{
    _filedir 'json|svd'
    ((${#COMPREPLY[@]})) || _filedir
}

_hexlore()
{
    local cur prev words cword split
    _init_completion -s || return

    local subcommands='decode parse print read write watch console encode dump diff trace check fault help'
    local options='-j --json -d --debug -w --max-width -f --format --color --describe --core -h --help -V --version'

    # The subcommand is the first word that is neither an option nor an option's value.
    local subcommand='' i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -j | --json | -w | --max-width | -f | --format | --color | --core) ((i++)) ;;
            -*) ;;
            *)
                subcommand=${words[i]}
                break
                ;;
        esac
    done

    if [[ -z $subcommand ]]; then
        case $prev in
            -j | --json)
                _hexlore_description_files
                return
                ;;
            -f | --format)
                COMPREPLY=($(compgen -W 'table fields json pairs line' -- "$cur"))
                return
                ;;
            --color)
                COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
                return
                ;;
            --core)
                COMPREPLY=($(compgen -W 'armv6m armv7m armv7em armv8m.base armv8m.main' -- "$cur"))
                return
                ;;
            -w | --max-width)
                return
                ;;
        esac
        $split && return
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$options" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
        fi
        return
    fi

    case $subcommand in
        parse)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '-i --ignore-failure -h --help' -- "$cur"))
            else
                _filedir
            fi
            ;;
        read)
            case $prev in
                --remote | --timeout) return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--force --list --remote --timeout --halt -h --help' -- "$cur"))
            ;;
        write)
            case $prev in
                --remote | --timeout) return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--dry-run --remote --timeout --halt -h --help' -- "$cur"))
            ;;
        watch)
            case $prev in
                --interval | --count | --until | --timeout-after | --remote | --timeout) return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--interval --count --until --timeout-after --timestamps --force --remote --timeout --halt -h --help' -- "$cur"))
            ;;
        console)
            case $prev in
                --remote | --timeout) return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--force --remote --timeout --halt -h --help' -- "$cur"))
            ;;
        check)
            case $prev in
                --remote | --timeout) return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--live --force --remote --timeout --halt -h --help' -- "$cur"))
            ;;
        fault)
            case $prev in
                --remote | --timeout) return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--resume --force --remote --timeout -h --help' -- "$cur"))
            ;;
        encode)
            [[ $prev == --from ]] && COMPREPLY=($(compgen -W 'reset' -- "$cur")) && return
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--from -h --help' -- "$cur"))
            ;;
        dump | diff)
            case $prev in
                --input)
                    COMPREPLY=($(compgen -W 'openocd gdb jlink xxd xxd-e hexdump ihex srec jsonl binary pairs' -- "$cur"))
                    return
                    ;;
                --endian)
                    COMPREPLY=($(compgen -W 'little big' -- "$cur"))
                    return
                    ;;
                --base | --base-before | --base-after | --remote | --timeout)
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                local options='--input --base --endian -i --ignore-failure'
                [[ $subcommand == diff ]] && options+=' --base-before --base-after --live --force --remote --timeout --halt'
                COMPREPLY=($(compgen -W "$options -h --help" -- "$cur"))
            else
                _filedir
            fi
            ;;
        trace)
            case $prev in
                --input)
                    COMPREPLY=($(compgen -W 'qemu regmap events' -- "$cur"))
                    return
                    ;;
                --from)
                    COMPREPLY=($(compgen -W 'reset' -- "$cur"))
                    return
                    ;;
                --field | --device)
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--input --from --changes --field --summary --summary-only -i --ignore-failure --device -h --help' -- "$cur"))
            else
                _filedir
            fi
            ;;
        decode | print)
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W '-h --help' -- "$cur"))
            ;;
        help)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '-h --help' -- "$cur"))
            elif ((i == cword - 1)); then
                COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
            fi
            ;;
    esac
} &&
    complete -F _hexlore hexlore

# ex: filetype=sh
