/*
 * Writes a line for each register into the output's buffer, as plain text or as a json object. The
 * order is that of the vector passed in; nothing is sorted or filtered here. The buffer is given
 * the chance to drain after each line and is flushed at the end, and a failed write ends the list.
 */
#include "modes/chip/register_list.hpp"

#include <string>

#include "decode/register_names.hpp"
#include "decode/text/control_escape.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/json_text.hpp"
#include "decode/word/register_word.hpp"

namespace hexlore {

namespace {

// Only the names go through the escaper, as they come from the description; the numbers and
// separators are made here.
void append_text_line(std::string& out, const Located& found, ControlEscaper& escape) {
  out += NumberText::padded_hex(found.reg->addr).view();
  out += ' ';
  out += NumberText::decimal(register_byte_size(found.reg->width)).view();
  out += ' ';
  out += escape(found.peripheral->name);
  out += '.';
  out += escape(found.reg->name);
  out += '\n';
}

void append_json_line(std::string& out, const Located& found, bool for_terminal) {
  const std::string name = qualified_name(found);
  PresizedWriter writer(out, 48 + json_string_room(name));
  writer.put("{\"address\":\"", NumberText::padded_hex(found.reg->addr).view(),
             "\",\"size\":", NumberText::decimal(register_byte_size(found.reg->width)).view());
  put_json_member(writer, ",\"name\":", name, for_terminal);
  writer.put("}\n");
}

}  // namespace

Result<void> list_registers(const std::vector<Located>& registers, Format format,
                            bool escape_controls, Output& out) {
  ControlEscaper escape(escape_controls);
  for (const Located& found : registers) {
    if (format == Format::Json) {
      append_json_line(out.buffer(), found, escape_controls);
    } else {
      // The escaper is shared by all lines and starts afresh for each. That is possible because
      // append_text_line has already copied the escaped names into the output.
      escape.clear();
      append_text_line(out.buffer(), found, escape);
    }
    // Keeps a long list from gathering in memory as a whole.
    if (Result<void> flushed = out.flush_if_full(); !flushed) return flushed;
  }
  return out.flush();
}

}  // namespace hexlore
