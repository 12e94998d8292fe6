/*
 * Hands each line to the reader of one form, trying the forms in turn until one accepts a line and
 * keeping that form from then on.
 */
#include "decode/trace/trace_reader.hpp"

#include "decode/trace/forms/event_lines.hpp"
#include "decode/trace/forms/qemu_lines.hpp"

namespace hexlore {

std::string_view trace_form_name(TraceForm form) {
  for (const TraceFormName& entry : kTraceForms) {
    if (entry.form == form) return entry.name;
  }
  return {};
}

TraceLine TraceReader::read_as(TraceForm form, std::string_view line) const {
  switch (form) {
    case TraceForm::Qemu:
      return read_qemu_line(line);
    case TraceForm::Regmap:
      return read_regmap_line(line, devices_);
    case TraceForm::Events:
      break;
  }
  return read_event_line(line);
}

TraceLine TraceReader::read(std::string_view line) {
  if (form_) return read_as(*form_, line);
  for (const TraceForm form : {TraceForm::Events, TraceForm::Regmap, TraceForm::Qemu}) {
    TraceLine read = read_as(form, line);
    // Only a refusal moves on to the next form: a line passed over, with no access in it, is a
    // success and settles the form too.
    if (!read) continue;
    form_ = form;
    return read;
  }
  return silkmap::parsers::fail("it belongs to no form of trace: qemu, regmap or events");
}

}  // namespace hexlore
