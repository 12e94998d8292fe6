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
