#!/bin/sh
# Writes the same 64 bytes of memory (the UART0 block of a real RP2040 capture, with the
# unused words between its registers zero) in every dump form the tests read. The hex dumps
# and record files come from the tools that write them; the debugger displays are written
# here in the layout those debuggers print.
set -eu
cd "$(dirname "$0")"
python3 - <<'PY'
import struct
values = {0x00: 0x8ccc6ff2, 0x04: 0, 0x18: 0x90, 0x20: 0, 0x24: 0, 0x28: 0,
          0x2c: 0xae634acc, 0x30: 0x300, 0x34: 0x12, 0x38: 0, 0x3c: 0x450eb7aa}
base = 0x40034000
words = [values.get(4 * i, 0) for i in range(16)]
raw = b"".join(struct.pack("<I", w) for w in words)
open("uart0.bin", "wb").write(raw)
with open("uart0.pairs", "w") as f:
    for offset, value in values.items():
        f.write(f"0x{base + offset:08x} 0x{value:08x}\n")
with open("uart0.openocd", "w") as f:  # mdw 0x40034000 16
    for line in range(0, 16, 8):
        f.write(f"0x{base + 4 * line:08x}: " + "".join(f"{w:08x} " for w in words[line:line + 8]) + "\n")
with open("uart0-mdb.openocd", "w") as f:  # mdb 0x40034000 64
    for line in range(0, 64, 32):
        f.write(f"0x{base + line:08x}: " + "".join(f"{b:02x} " for b in raw[line:line + 32]) + "\n")
with open("uart0.gdb", "w") as f:  # x/16xw 0x40034000
    for line in range(0, 16, 4):
        f.write(f"0x{base + 4 * line:x}:" + "".join(f"\t0x{w:08x}" for w in words[line:line + 4]) + "\n")
with open("uart0-bytes.gdb", "w") as f:  # x/64xb &uart0 (a symbol in front)
    for line in range(0, 64, 8):
        f.write(f"0x{base + line:x} <uart0+{line}>:" + "".join(f"\t0x{b:02x}" for b in raw[line:line + 8]) + "\n")
with open("uart0.jlink", "w") as f:  # mem32 0x40034000, 16
    for line in range(0, 16, 4):
        f.write(f"{base + 4 * line:08X} = " + "".join(f"{w:08X} " for w in words[line:line + 4]) + "\n")
with open("uart0-mem16.jlink", "w") as f:  # mem16 0x40034000, 32
    halves = struct.unpack("<32H", raw)
    for line in range(0, 32, 8):
        f.write(f"{base + 2 * line:08X} = " + "".join(f"{h:04X} " for h in halves[line:line + 8]) + "\n")
# The same registers as a big-endian chip would hold them.
open("uart0-be.bin", "wb").write(b"".join(struct.pack(">I", w) for w in words))
PY
xxd uart0.bin > uart0.xxd
hexdump -C uart0.bin > uart0.hexdump
objcopy -I binary -O ihex --change-addresses 0x40034000 uart0.bin uart0.ihex
objcopy -I binary -O srec --change-addresses 0x40034000 uart0.bin uart0.srec

# The same block as a terminal shows it when the display is made: the prompt and the command
# before the output and a prompt after it, gdb's x/16dw in decimal, and a display that runs
# into memory the debugger cannot read, after the line of where the program stopped.
python3 - <<'PY'
import struct
words = struct.unpack("<16I", open("uart0.bin", "rb").read())
gdb = open("uart0.gdb").read()
open("uart0-capture.gdb", "w").write("(gdb) x/16xw 0x40034000\n" + gdb + "(gdb) \n")
with open("uart0-decimal.gdb", "w") as f:
    f.write("(gdb) x/16dw 0x40034000\n")
    signed = [w - (1 << 32) if w >= 1 << 31 else w for w in words]
    for line in range(0, 16, 4):
        f.write(f"0x{0x40034000 + 4 * line:x}:" + "".join(f"\t{v}" for v in signed[line:line + 4]) + "\n")
with open("uart0-unreadable.gdb", "w") as f:
    f.write("0x00000028 in ?? ()\n(gdb) x/20xw 0x40034000\n" + gdb)
    f.write("Cannot access memory at address 0x40034040\n")
open("uart0-capture.jlink", "w").write("J-Link>mem32 40034000, 16\n" + open("uart0.jlink").read() + "J-Link>\n")
open("uart0-capture.openocd", "w").write("> mdw 0x40034000 16\n" + open("uart0.openocd").read() + "> \n")
PY
xxd -e uart0.bin > uart0-e.xxd
xxd -e -g 8 uart0.bin > uart0-e8.xxd
xxd -g 4 uart0.bin > uart0-g4.xxd
xxd -c 8 uart0.bin > uart0-c8.xxd
# Layouts of other tools that are no dump form: read as pairs they would lose registers.
od -A x -t x1z uart0.bin > uart0.od
hexdump uart0.bin > uart0-plain.hexdump

# Memory that is not the UART block, for the forms' own cases: 27 bytes below 0x20, so that
# no byte shows in a text column and only a short last group tells xxd -e from xxd; 32 bytes
# that no text column or group shows the order of; 4 KiB of mostly zeros for the lines of
# repeats; erased flash, and random memory with no NUL byte. The records near 2^32: objcopy
# goes on at address 0 in a record of its own.
python3 - <<'PY'
import random
open("short.bin", "wb").write(bytes(range(27)))
open("words.bin", "wb").write(bytes(0x80 + i for i in range(32)))
zeros = bytearray(4096)
zeros[0x800:0x810] = bytes(range(1, 17))
zeros[-4:] = b"\xff" * 4
open("zeros.bin", "wb").write(zeros)
open("erased.bin", "wb").write(b"\xff" * 256)
rng = random.Random(2024)
open("random.bin", "wb").write(bytes(rng.randrange(1, 256) for _ in range(64)))
PY
xxd -e short.bin > short-e.xxd
xxd -e -g 8 short.bin > short-e8.xxd
xxd -g 4 short.bin > short-g4.xxd
hexdump -C short.bin > short.hexdump
objcopy -I binary -O srec --change-addresses 0xfffffff0 short.bin short-4g.srec
objcopy -I binary -O ihex --change-addresses 0xffffffe0 short.bin short-4g.ihex
xxd -e words.bin > words-e.xxd
xxd -g 4 words.bin > words-g4.xxd
xxd -a zeros.bin > zeros.xxd
hexdump -C zeros.bin > zeros.hexdump
