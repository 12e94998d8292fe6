# hexlore inside gdb: registers of the program being debugged, read through gdb and decoded
# by the hexlore program, exactly as `hexlore read` shows them.
#
#   (gdb) source /usr/share/hexlore/gdb/hexlore.py
#   (gdb) hexlore-load chip.svd
#   (gdb) hexlore read 'TIMER0\.(CTRL|VALUE)' UART0.STATE
#   (gdb) hexlore decode UART0.CTRL 0x801
#
# gdb reads the memory, hexlore does the rest: `read --list` says which registers the targets
# name and the size of each, gdb reads each one at that exact size, and `dump --input pairs`
# shows the values, so that they decode as hexlore decodes them everywhere else. Nothing of
# the description is read here.

import json
import os
import shlex
import shutil
import subprocess

import gdb

# The program options that take a value, for the options before the subcommand of `hexlore`.
_VALUE_OPTIONS = ("-f", "--format", "-w", "--max-width", "--color")
_FLAG_OPTIONS = ("-d", "--debug", "--describe")
# The subcommands that need no target and go to the program as they are.
_PASSED_THROUGH = ("decode", "encode", "print")


class _Loaded:
    """What hexlore-load was given last."""

    descriptions = []  # absolute paths, for gdb's `cd` not to lose them
    core = None
    binary = None
    # The lines the program wrote on standard error for the descriptions alone (their
    # warnings), said once at hexlore-load instead of at every command.
    load_lines = set()


def _binary():
    if _Loaded.binary:
        return _Loaded.binary
    named = os.environ.get("HEXLORE")
    if named:
        return named
    found = shutil.which("hexlore")
    if found is None:
        raise gdb.GdbError(
            "hexlore: no hexlore program on PATH; name one with hexlore-load --binary PATH "
            "or the variable HEXLORE")
    return found


def _description_options():
    if not _Loaded.descriptions:
        raise gdb.GdbError("hexlore: no description loaded; hexlore-load FILE... first")
    options = []
    for path in _Loaded.descriptions:
        options += ["-j", path]
    if _Loaded.core:
        options += ["--core", _Loaded.core]
    return options


def _terminal_options(given):
    """Colours and width as the program would choose them on gdb's own terminal."""
    on_terminal = os.isatty(1)
    options = []
    if not any(option == "--color" or option.startswith("--color=") for option in given):
        options += ["--color", "always" if on_terminal else "never"]
    width = gdb.parameter("width")
    if on_terminal and width and not any(option in ("-w", "--max-width") for option in given):
        options += ["-w", str(width)]
    return options


def _run(args, stdin=None):
    """The program's exit status, standard output and the lines of standard error that are
    not the descriptions' warnings already said."""
    try:
        done = subprocess.run([_binary()] + args, input=stdin, capture_output=True)
    except OSError as error:
        raise gdb.GdbError("hexlore: cannot run %s: %s" % (_binary(), error.strerror))
    err = done.stderr.decode("utf-8", "replace")
    lines = [line for line in err.splitlines(True) if line.rstrip("\n") not in _Loaded.load_lines]
    return done.returncode, done.stdout.decode("utf-8", "replace"), "".join(lines)


def _error_text(err):
    """The program's error as gdb says its own: without the program's "Error: "."""
    text = err.rstrip("\n")
    return text[len("Error: "):] if text.startswith("Error: ") else text


def _say(out, err):
    if err:
        gdb.write(err, gdb.STDERR)
    if out:
        gdb.write(out)


def _checked(args, stdin=None, shown=True):
    """Runs the program; its output is shown unless `shown` is false, its standard error
    always, and a failure is gdb's error."""
    status, out, err = _run(args, stdin)
    if status != 0:
        if out and shown:
            gdb.write(out)
        raise gdb.GdbError(_error_text(err) or "hexlore: exit status %d" % status)
    _say(out if shown else "", err)
    return out


def _split_program_options(argv):
    """The program options before the subcommand, and the subcommand with its arguments."""
    options = []
    at = 0
    while at < len(argv) and argv[at].startswith("-"):
        option = argv[at]
        options.append(option)
        at += 1
        if option in _VALUE_OPTIONS:
            if at == len(argv):
                raise gdb.GdbError("hexlore: %s needs a value" % option)
            options.append(argv[at])
            at += 1
        elif option.split("=", 1)[0] not in _VALUE_OPTIONS + _FLAG_OPTIONS:
            raise gdb.GdbError("hexlore: unknown option %s before the subcommand" % option)
    return options, argv[at:]


def _target_byte_order():
    shown = gdb.execute("show endian", to_string=True)
    return "big" if "big endian" in shown else "little"


def _read_value(inferior, listed, order):
    """The register's value, or why it could not be read, as `hexlore read` says it."""
    where = "Cannot read %s at %s: " % (listed["name"], listed["address"])
    size = listed["size"]
    if size > 8:
        return None, where + "%d bits do not fit a value of 64" % (size * 8)
    try:
        data = inferior.read_memory(int(listed["address"], 16), size)
    except (gdb.MemoryError, gdb.error) as error:
        return None, where + str(error)
    return int.from_bytes(bytes(data), order), None


def _refusals_error(refusals):
    if len(refusals) == 1:
        return refusals[0]
    return "Cannot read %d registers\n\nCaused by:\n" % len(refusals) + "\n".join(
        "    " + refusal for refusal in refusals)


def _read(program_options, targets):
    description = _description_options()
    listing = _checked(description + ["-f", "json", "read", "--list"] + targets, shown=False)
    inferior = gdb.selected_inferior()
    order = _target_byte_order()
    pairs = []
    refusals = []
    for line in listing.splitlines():
        listed = json.loads(line)
        value, refusal = _read_value(inferior, listed, order)
        if refusal is not None:
            refusals.append(refusal)
        else:
            pairs.append("%s 0x%x\n" % (listed["address"], value))
    if pairs:
        shown = (description + program_options + _terminal_options(program_options) +
                 ["dump", "--input", "pairs", "-"])
        _checked(shown, "".join(pairs).encode())
    if refusals:
        raise gdb.GdbError(_refusals_error(refusals))


class HexloreLoad(gdb.Command):
    """Load the register description the hexlore command decodes with.

Usage: hexlore-load [--binary PATH] [--core ARCH] FILE...

Each FILE is a description hexlore's -j takes (JSON or SVD); several are merged as hexlore
merges them. --core adds the core's own registers, as hexlore's --core does. --binary names
the hexlore program, which is otherwise the one the variable HEXLORE names, else hexlore on
PATH."""

    def __init__(self):
        super().__init__("hexlore-load", gdb.COMMAND_DATA, gdb.COMPLETE_FILENAME)

    def invoke(self, argument, from_tty):
        argv = gdb.string_to_argv(argument)
        descriptions = []
        core = None
        binary = _Loaded.binary
        at = 0
        while at < len(argv):
            word = argv[at]
            if word in ("--binary", "--core"):
                if at + 1 == len(argv):
                    raise gdb.GdbError("hexlore-load: %s needs a value" % word)
                if word == "--binary":
                    binary = os.path.abspath(os.path.expanduser(argv[at + 1]))
                else:
                    core = argv[at + 1]
                at += 2
                continue
            descriptions.append(os.path.abspath(os.path.expanduser(word)))
            at += 1
        if not descriptions:
            raise gdb.GdbError("hexlore-load: name at least one description file")
        _Loaded.binary = binary
        _Loaded.descriptions = descriptions
        _Loaded.core = core
        _Loaded.load_lines = set()
        # A listing of nothing loads the descriptions and shows only what loading says.
        status, _, err = _run(_description_options() + ["print", "^$"])
        if status != 0:
            _Loaded.descriptions = []
            raise gdb.GdbError(_error_text(err))
        _say("", err)
        _Loaded.load_lines = set(err.splitlines())


class Hexlore(gdb.Command):
    """Decode registers with the description hexlore-load loaded.

Usage: hexlore [OPTIONS] read [--force] TARGET...
       hexlore [OPTIONS] decode ADDR|NAME VALUE
       hexlore [OPTIONS] encode REGISTER FIELD=VALUE...
       hexlore [OPTIONS] print PATTERN

read reads each register the targets name (PERIPHERAL.REGISTER patterns or addresses, as
hexlore read takes them) through gdb, at its exact size, and shows it as hexlore read does.
decode, encode and print are hexlore's own. OPTIONS are hexlore's -f, -w, --color, --describe
and -d; colours follow gdb's terminal unless --color says otherwise."""

    def __init__(self):
        super().__init__("hexlore", gdb.COMMAND_DATA, gdb.COMPLETE_NONE)

    def invoke(self, argument, from_tty):
        options, rest = _split_program_options(gdb.string_to_argv(argument))
        if not rest:
            raise gdb.GdbError("hexlore: name a subcommand: read, decode, encode or print")
        subcommand, arguments = rest[0], rest[1:]
        if subcommand == "read":
            _read(options, arguments)
        elif subcommand in _PASSED_THROUGH:
            _checked(_description_options() + options + _terminal_options(options) + rest)
        else:
            raise gdb.GdbError(
                "hexlore: %s is not a subcommand here; read, decode, encode and print are"
                % shlex.quote(subcommand))


HexloreLoad()
Hexlore()
