// A line typed at a prompt decoded as the decode prompt takes one: a pair ("40001000 a5"), or a
// register's name and a value ("UART0.CTRL 1f"). The index of the names is built at the
// first line that may hold a name, or when completion first asks for it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "decode/decode.hpp"
#include "decode/register_names.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

class TypedPairs {
 public:
  TypedPairs(const silkmap::parsers::Hwio& description, const DecodeSettings& settings, Output& out)
      : peripherals_(description.peripherals), decoder_(description.peripherals, out, settings) {}

  // Decodes the line; why a line is neither a pair nor a name and a value goes to
  // `rejected`, for the session to go on. Only a failed write is an error.
  silkmap::parsers::Result<void> decode(std::string_view line,
                                        std::optional<silkmap::parsers::Error>& rejected);

  const RegisterNames& names();

 private:
  std::span<const Peripheral> peripherals_;
  Decoder decoder_;
  std::optional<RegisterNames> names_;
};

}  // namespace hexlore
