# fish completion for hexlore: the options and subcommands, register descriptions after
# -j/--json, files of pairs after parse, and the words of the options that take fixed ones.

# The subcommand is the first word that is neither an option nor an option's value.
function __hexlore_subcommand
    set -l words (commandline -opc)
    set -e words[1]
    while set -q words[1]
        switch $words[1]
            case -j --json -w --max-width -f --format --color --core
                set -e words[1]
            case '-*'
            case '*'
                echo $words[1]
                return 0
        end
        set -e words[1]
    end
    return 1
end

function __hexlore_in -a subcommand
    test "$(__hexlore_subcommand)" = $subcommand
end

# Descriptions first: JSON files, SVD files, folders, then every other file.
function __hexlore_description_files
    set -l token (string replace -r -- '^(--json=|-j)' '' (commandline -ct))
    set -l files (complete -C "__fish_command_without_completions $token")
    string match -r -- '.*\.json$' $files
    string match -r -- '.*\.svd$' $files
    string match -r -- '.*/$' $files
    string match -rv -- '(\.json|\.svd|/)$' $files
end

complete -c hexlore -f

set -l top 'not __hexlore_subcommand >/dev/null'
complete -c hexlore -n $top -s j -l json -x -k -a '(__hexlore_description_files)' -d 'Path to JSON register description (generate with silkgen)'
complete -c hexlore -n $top -s d -l debug -d 'Enable debug logs'
complete -c hexlore -n $top -s w -l max-width -x -d 'Override max table width in characters'
complete -c hexlore -n $top -s f -l format -x -a 'table fields json pairs line' -d 'Output format: table, fields, json, pairs or line'
complete -c hexlore -n $top -l color -x -a 'auto always never' -d 'When to colour the output: auto, always or never'
complete -c hexlore -n $top -l describe -d "Show the descriptions of an SVD file's records in the fields and json formats"
complete -c hexlore -n $top -l core -x -a 'armv6m armv7m armv7em armv8m.base armv8m.main' -d "Add the core's own registers, of the architecture armv6m, armv7m, armv7em, armv8m.base or armv8m.main"
complete -c hexlore -n $top -s h -l help -d 'Print help information'
complete -c hexlore -n $top -s V -l version -d 'Print version information'

complete -c hexlore -n $top -a decode -d 'Decode one address/value pair'
complete -c hexlore -n $top -a parse -d 'Parse a file of address/value pairs each on their own line'
complete -c hexlore -n $top -a print -d 'Print a list of addresses of registers with names matching the specified pattern'
complete -c hexlore -n $top -a read -d 'Read registers from a running chip through its debug server and decode them'
complete -c hexlore -n $top -a write -d 'Write fields of a register of a running chip through its debug server'
complete -c hexlore -n $top -a watch -d 'Read registers of a running chip again and again and show what changes'
complete -c hexlore -n $top -a console -d 'Read, write and watch a running chip at a prompt, on one connection to its debug server'
complete -c hexlore -n $top -a encode -d 'Print the register value that the given field values make, decoded'
complete -c hexlore -n $top -a dump -d 'Decode every register that lies in a memory dump'
complete -c hexlore -n $top -a diff -d 'Show the registers whose values differ between two memory dumps'
complete -c hexlore -n $top -a trace -d 'Decode a log of register accesses into the changes they made'
complete -c hexlore -n $top -a check -d 'Find the faults of the register description and report them'
complete -c hexlore -n $top -a fault -d 'Halt a running Cortex-M chip and explain its fault from its registers and stack'
complete -c hexlore -n $top -a help -d 'Print this message or the help of the given subcommand(s)'

complete -c hexlore -n '__hexlore_in parse' -F
complete -c hexlore -n '__hexlore_in parse' -s i -l ignore-failure -d 'Continue parsing when errors are encountered'
complete -c hexlore -n '__hexlore_in read' -l force -d 'Also read registers whose read changes them, and write-only ones'
complete -c hexlore -n '__hexlore_in read' -l list -d 'List the registers the targets name (address, size in bytes, name) instead of reading them'
complete -c hexlore -n '__hexlore_in read' -l remote -x -d 'The debug server'
complete -c hexlore -n '__hexlore_in read' -l timeout -x -d 'Seconds to wait for each answer of the server'
complete -c hexlore -n '__hexlore_in read' -l halt -d 'Leave the target halted at the end instead of letting it run on'
complete -c hexlore -n '__hexlore_in write' -l dry-run -d 'Show what would be written without writing it'
complete -c hexlore -n '__hexlore_in watch' -l interval -x -d 'Seconds between two reads, 1 by default'
complete -c hexlore -n '__hexlore_in watch' -l count -x -d 'End after this many reads'
complete -c hexlore -n '__hexlore_in watch' -l until -x -d 'End as soon as the condition holds'
complete -c hexlore -n '__hexlore_in watch' -l timeout-after -x -d 'Fail if the --until conditions do not hold within this many seconds'
complete -c hexlore -n '__hexlore_in watch' -l timestamps -d "Show each read's time since the first read"
complete -c hexlore -n '__hexlore_in watch' -l force -d 'Also read registers whose read changes them, and write-only ones'
complete -c hexlore -n '__hexlore_in fault' -l resume -d 'Let the target run on afterwards; by default it stays halted'
complete -c hexlore -n '__hexlore_in fault' -l force -d 'Also read fault registers whose read changes them'
complete -c hexlore -n '__hexlore_in write; or __hexlore_in watch; or __hexlore_in fault' -l remote -x -d 'The debug server'
complete -c hexlore -n '__hexlore_in write; or __hexlore_in watch; or __hexlore_in fault' -l timeout -x -d 'Seconds to wait for each answer of the server'
complete -c hexlore -n '__hexlore_in write; or __hexlore_in watch' -l halt -d 'Leave the target halted at the end instead of letting it run on'
complete -c hexlore -n '__hexlore_in console' -l force -d 'Also read registers whose read changes them, and write-only ones'
complete -c hexlore -n '__hexlore_in console' -l remote -x -d 'The debug server'
complete -c hexlore -n '__hexlore_in console' -l timeout -x -d 'Seconds to wait for each answer of the server'
complete -c hexlore -n '__hexlore_in console' -l halt -d 'Leave the target halted at the end instead of letting it run on'
complete -c hexlore -n '__hexlore_in encode' -l from -x -a reset -d "The value to start from, or 'reset' for the register's reset value"
complete -c hexlore -n '__hexlore_in dump; or __hexlore_in diff' -F
complete -c hexlore -n '__hexlore_in dump; or __hexlore_in diff' -l input -x -a 'openocd gdb jlink xxd xxd-e hexdump ihex srec jsonl binary pairs' -d 'The form of the dump (default: chosen by its text)'
complete -c hexlore -n '__hexlore_in dump; or __hexlore_in diff' -l base -x -d 'Address added to the offsets of a file'
complete -c hexlore -n '__hexlore_in dump; or __hexlore_in diff' -l endian -x -a 'little big' -d 'How the bytes of a value lie in memory: little (default) or big'
complete -c hexlore -n '__hexlore_in dump; or __hexlore_in diff' -s i -l ignore-failure -d "Pass over the lines that do not fit the dump's form, and count them"
complete -c hexlore -n '__hexlore_in diff' -l base-before -x -d '--base for BEFORE alone, in place of --base'
complete -c hexlore -n '__hexlore_in diff' -l base-after -x -d '--base for AFTER alone, in place of --base'
complete -c hexlore -n '__hexlore_in trace' -F
complete -c hexlore -n '__hexlore_in trace' -l input -x -a 'qemu regmap events' -d 'The form of the trace (default: chosen by its first line)'
complete -c hexlore -n '__hexlore_in trace' -l from -x -a reset -d "'reset': start from the registers' reset values"
complete -c hexlore -n '__hexlore_in trace' -l changes -d 'Leave out the accesses that change nothing'
complete -c hexlore -n '__hexlore_in trace' -l field -x -d 'PERIPHERAL.REGISTER.FIELD: show only the accesses that change it'
complete -c hexlore -n '__hexlore_in trace' -l summary -d 'After the events, each register accessed: its reads, writes and last value'
complete -c hexlore -n '__hexlore_in trace' -l summary-only -d 'The summary without the events'
complete -c hexlore -n '__hexlore_in trace' -s i -l ignore-failure -d 'Pass over the lines of no trace form, and count them'
complete -c hexlore -n '__hexlore_in trace' -l device -x -d 'The base address of a regmap device by its name'
complete -c hexlore -n '__hexlore_in diff' -l live -d 'Compare BEFORE with the chip itself, read through its debug server now, in place of AFTER'
complete -c hexlore -n '__hexlore_in diff' -l force -d 'Also read registers whose read changes them, and write-only ones'
complete -c hexlore -n '__hexlore_in diff' -l remote -x -d 'The debug server'
complete -c hexlore -n '__hexlore_in diff' -l timeout -x -d 'Seconds to wait for each answer of the server'
complete -c hexlore -n '__hexlore_in diff' -l halt -d 'Leave the target halted at the end instead of letting it run on'
complete -c hexlore -n '__hexlore_in check' -l live -d 'Also read the chip through its debug server and compare its registers with their reset values'
complete -c hexlore -n '__hexlore_in check' -l force -d 'Also read registers whose read changes them, and write-only ones'
complete -c hexlore -n '__hexlore_in check' -l remote -x -d 'The debug server'
complete -c hexlore -n '__hexlore_in check' -l timeout -x -d 'Seconds to wait for each answer of the server'
complete -c hexlore -n '__hexlore_in check' -l halt -d 'Leave the target halted at the end instead of letting it run on'
complete -c hexlore -n '__hexlore_in decode; or __hexlore_in parse; or __hexlore_in print; or __hexlore_in read; or __hexlore_in write; or __hexlore_in watch; or __hexlore_in console; or __hexlore_in encode; or __hexlore_in dump; or __hexlore_in diff; or __hexlore_in trace; or __hexlore_in check; or __hexlore_in fault; or __hexlore_in help' -s h -l help -d 'Print help information'
complete -c hexlore -n '__hexlore_in help; and test (commandline -opc)[-1] = help' -a 'decode parse print read write watch console encode dump diff trace check fault help'
