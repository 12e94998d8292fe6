#include "print_command.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <iterator>

#include "decode/output.hpp"
#include "description/lookup.hpp"

namespace hexlore {

namespace {

// A long listing goes out in pieces of about this size instead of being held whole.
constexpr std::size_t kFlushThreshold = 64 * 1024;

}  // namespace

silkmap::parsers::Result<void> run_print(const silkmap::parsers::Hwio64& description,
                                         std::string_view pattern) {
  auto found = description.find_register_by_name(pattern);
  if (!found) return silkmap::parsers::Unexpected(std::move(found).error());

  Output& out = standard_output();
  for (const silkmap::parsers::Register64& reg : *found) {
    fmt::format_to(std::back_inserter(out.buffer()), "0x{:08x}, // {}\n", reg.addr, reg.name);
    if (out.buffer().size() >= kFlushThreshold) {
      if (auto flushed = out.flush(); !flushed) return flushed;
    }
  }
  return out.flush();
}

}  // namespace hexlore
