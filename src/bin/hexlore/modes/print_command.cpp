#include "modes/print_command.hpp"

#include "decode/address_lookup.hpp"
#include "decode/text/control_escape.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/json_text.hpp"
#include "decode/views/json_view.hpp"
#include "description/lookup.hpp"

namespace hexlore {

namespace {

void append_line(std::string& out, const Located& found, Format format, ControlEscaper& escape,
                 const silkmap::parsers::Descriptions* descriptions) {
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
    case Format::Json: {
      PresizedWriter writer(out, register_members_bound(found, descriptions));
      writer.put('{');
      put_register_members(writer, found, nullptr, escape.on(), descriptions);
      writer.put('}');
    } break;
  }
  out += '\n';
}

}  // namespace

silkmap::parsers::Result<void> run_print(const silkmap::parsers::Hwio& description,
                                         std::string_view pattern, Format format,
                                         bool escape_controls, Output& out) {
  auto found = silkmap::parsers::find_registers_named(description, pattern);
  if (!found) return pass_on(std::move(found));

  ControlEscaper escape(escape_controls);
  for (const auto& [peripheral, reg] : *found) {
    escape.clear();
    append_line(out.buffer(), Located{peripheral, reg}, format, escape, description.descriptions());
    if (auto flushed = out.flush_if_full(); !flushed) return flushed;
  }
  return out.flush();
}

}  // namespace hexlore
