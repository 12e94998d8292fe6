// The lines of QEMU's trace of memory region accesses, as its log back end writes them with
// `-trace 'memory_region_ops_*'`:
//   memory_region_ops_write cpu 0 mr 0x55d0c7e0a8c0 addr 0x40004008 value 0x3 size 4 name 'uart'
// and the same after "PID@SECONDS.MICROSECONDS:", which some back ends put first and whose
// time then goes with the access. memory_region_ops_read is a read. Every other event of the
// log (a word of lower-case letters, digits and "_", one "_" at least, then its arguments) is
// passed over.
#pragma once

#include <string_view>

#include "decode/trace/trace_line.hpp"

namespace hexlore {

TraceLine read_qemu_line(std::string_view line);

}  // namespace hexlore
