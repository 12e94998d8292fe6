// The registers of read's targets listed instead of read, with no server asked: for a program
// that reads them itself, at their exact sizes, and has hexlore show the values (the gdb
// command of gdb/hexlore.py). One register a line, in the order read would read them: its
// address, its size in bytes and PERIPHERAL.REGISTER ("0x40004008 4 UART0.CTRL"), or in the
// json format one object ({"address":"0x40004008","size":4,"name":"UART0.CTRL"}).
#pragma once

#include <vector>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "decode/printer.hpp"

namespace hexlore {

// `escape_controls`: the list goes to a terminal, so control characters in the names are
// written visibly.
Result<void> list_registers(const std::vector<Located>& registers, Format format,
                            bool escape_controls, Output& out);

}  // namespace hexlore
