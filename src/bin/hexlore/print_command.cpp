#include "print_command.hpp"

#include <functional>

#include "decode/address_lookup.hpp"
#include "decode/control_escape.hpp"
#include "decode/json_view.hpp"
#include "decode/number_text.hpp"
#include "description/lookup.hpp"

namespace hexlore {

namespace {

// The peripheral of each found register: the matches come in description order, so the
// peripherals are walked alongside them once.
class PeripheralOf {
 public:
  explicit PeripheralOf(std::span<const Peripheral> peripherals) : peripherals_(peripherals) {}

  const Peripheral* operator()(const Register& reg) {
    for (; next_ < peripherals_.size(); ++next_) {
      const std::span<const Register> registers = peripherals_[next_].registers;
      const std::less_equal<const Register*> not_after;
      if (!registers.empty() && not_after(registers.data(), &reg) &&
          not_after(&reg, &registers.back())) {
        return &peripherals_[next_];
      }
    }
    return nullptr;
  }

 private:
  std::span<const Peripheral> peripherals_;
  std::size_t next_ = 0;
};

void append_line(std::string& out, const Located& found, Format format, ControlEscaper& escape) {
  switch (format) {
    case Format::Table:
      out += NumberText::padded_hex(found.reg->addr).view();
      out += ", // ";
      out += escape(found.reg->name);
      break;
    case Format::Fields:
      out += NumberText::padded_hex(found.reg->addr).view();
      out += "  ";
      out += escape(found.peripheral->name);
      out += '.';
      out += escape(found.reg->name);
      break;
    case Format::Json:
      out += '{';
      append_register_members(out, found, nullptr, escape.on());
      out += '}';
      break;
  }
  out += '\n';
}

}  // namespace

silkmap::parsers::Result<void> run_print(const silkmap::parsers::Hwio64& description,
                                         std::string_view pattern, Format format,
                                         bool escape_controls, Output& out) {
  auto found = description.find_register_by_name(pattern);
  if (!found) return silkmap::parsers::Unexpected(std::move(found).error());

  PeripheralOf peripheral_of(description.peripherals);
  ControlEscaper escape(escape_controls);
  for (const Register& reg : *found) {
    escape.clear();
    append_line(out.buffer(), Located{peripheral_of(reg), &reg}, format, escape);
    if (auto flushed = out.flush_if_full(); !flushed) return flushed;
  }
  return out.flush();
}

}  // namespace hexlore
