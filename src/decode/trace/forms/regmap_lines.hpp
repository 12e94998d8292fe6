// The lines of the Linux kernel's ftrace text with the regmap events:
//   kworker/0:1-23 [000] .... 12.345678: regmap_reg_write: 4000e000.i2c reg=4 val=12
// the task, its CPU and flags, the time, the event and its arguments, reg and val in
// hexadecimal without "0x". regmap_reg_write is a write and regmap_reg_read a read of the
// register at the device's base address plus reg; every other event (the hardware and cache
// events of regmap among them) and the "#" lines of the header are passed over.
//
// A device's base address is given by name (--device spi0.0=ADDR), or it is the hexadecimal
// number that starts the name of a platform device ("4000e000.i2c").
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "decode/trace/trace_line.hpp"

namespace hexlore {

struct DeviceBase {
  std::string name;
  Word base = 0;
};

TraceLine read_regmap_line(std::string_view line, std::span<const DeviceBase> devices);

}  // namespace hexlore
