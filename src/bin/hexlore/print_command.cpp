#include "print_command.hpp"

#include <functional>

#include "decode/address_lookup.hpp"
#include "decode/control_escape.hpp"
#include "decode/json_text.hpp"
#include "decode/json_view.hpp"
#include "decode/number_text.hpp"
#include "description/lookup.hpp"

namespace hexlore {

namespace {

// The peripheral of each found register: the matches come in description order, peripheral
// by peripheral and within each in list order, so the peripherals are walked alongside them
// once. A match that does not come after the last one in the same peripheral belongs to a
// later one, also when two peripherals list the very same registers.
class PeripheralOf {
 public:
  explicit PeripheralOf(std::span<const Peripheral> peripherals) : peripherals_(peripherals) {}

  const Peripheral& operator()(const Register& reg) {
    const std::less<const Register*> before;
    for (; next_ < peripherals_.size(); ++next_, last_ = nullptr) {
      const std::span<const Register> registers = peripherals_[next_].registers;
      const bool inside = !registers.empty() && !before(&reg, registers.data()) &&
                          !before(&registers.back(), &reg);
      if (inside && (last_ == nullptr || before(last_, &reg))) {
        last_ = &reg;
        return peripherals_[next_];
      }
    }
    return nowhere_;  // not reached: every match is a register of some peripheral
  }

 private:
  std::span<const Peripheral> peripherals_;
  std::size_t next_ = 0;
  const Register* last_ = nullptr;  // the previous match, in peripherals_[next_]
  Peripheral nowhere_{};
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
      append_json(out, register_members_bound(found), [&](JsonCursor& cursor) {
        cursor.put('{');
        put_register_members(cursor, found, nullptr, escape.on());
        cursor.put('}');
      });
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
    append_line(out.buffer(), Located{&peripheral_of(reg), &reg}, format, escape);
    if (auto flushed = out.flush_if_full(); !flushed) return flushed;
  }
  return out.flush();
}

}  // namespace hexlore
