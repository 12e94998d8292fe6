/*
 * Turns a register name pattern into a listing. The requested format is first mapped to one of the
 * three line forms, or refused; the lookup then gives the matching registers, and each one is
 * appended as a whole line straight to the output's own buffer. A single escaper serves the entire
 * run and is cleared between lines. The buffer may be flushed only between lines, and once more at
 * the end.
 */
#include "modes/print_command.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/address_lookup.hpp"
#include "decode/text/control_escape.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/json_text.hpp"
#include "decode/views/json_view.hpp"
#include "description/lookup.hpp"

namespace hexlore {

namespace {

// The forms of a listing's line. The pairs and line views are made of register values, which a
// listing has none of, so they have no form here.
enum class Listing : std::uint8_t { Table, Fields, Json };

// Only the refused formats leave the switch, so `refused` is set by the time the error is built:
// Format::Line gives "for the line format".
silkmap::parsers::Result<Listing> listing_of(Format format) {
  std::string_view refused;
  switch (format) {
    case Format::Table:
      return Listing::Table;
    case Format::Fields:
      return Listing::Fields;
    case Format::Json:
      return Listing::Json;
    case Format::Pairs:
      refused = "pairs";
      break;
    case Format::Line:
      refused = "line";
      break;
  }
  return silkmap::parsers::fail("print lists no values for the " + std::string(refused) +
                                " format to show; use table, fields or json");
}

void append_line(std::string& out, const Located& found, Listing listing, ControlEscaper& escape,
                 const silkmap::parsers::Descriptions* descriptions) {
  switch (listing) {
    case Listing::Table:
      out += NumberText::padded_hex(found.reg->addr).view();
      out += ", // ";
      out += escape(found.reg->name);
      break;
    case Listing::Fields:
      out += NumberText::padded_hex(found.reg->addr).view();
      out += "  ";
      out += escape(found.peripheral->name);
      out += '.';
      out += escape(found.reg->name);
      break;
    case Listing::Json: {
      // The bound is worked out before writing because the writer is given its size up front. The
      // case's block ends the writer's life before the newline below is appended to the same
      // string.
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
  silkmap::parsers::Result<Listing> listing = listing_of(format);
  if (!listing) return pass_on(std::move(listing));
  auto found = silkmap::parsers::find_registers_named(description, pattern);
  if (!found) return pass_on(std::move(found));

  ControlEscaper escape(escape_controls);
  for (const auto& [peripheral, reg] : *found) {
    escape.clear();
    append_line(out.buffer(), Located{peripheral, reg}, *listing, escape,
                description.descriptions());
    if (auto flushed = out.flush_if_full(); !flushed) return flushed;
  }
  // Lines added since the buffer was last flushed are still waiting here.
  return out.flush();
}

}  // namespace hexlore
