/*
 * Runs the checks of a description, lets the chip add to the same list of findings when asked,
 * prints the list and turns it into the outcome of the run. The format is settled first, so an
 * unsuitable one fails before anything is checked or read from the chip. The count is reported
 * only once the printed findings have been flushed.
 */
#include "modes/check_command.hpp"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "decode/address_lookup.hpp"
#include "decode/check/checks.hpp"
#include "decode/check/finding.hpp"
#include "decode/check/finding_lines.hpp"
#include "decode/text/control_escape.hpp"
#include "modes/chip/live_check.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Hwio;
using silkmap::parsers::Result;

Result<FindingForm> finding_form_of(Format format) {
  switch (format) {
    case Format::Table:
    case Format::Fields:
    case Format::Line:
      return FindingForm::Line;
    case Format::Json:
      return FindingForm::Json;
    case Format::Pairs:
      break;
  }
  return silkmap::parsers::fail(
      "check finds no values for the pairs format to show; use table, fields, line or json");
}

// One escaper serves the whole list and is cleared before each finding. The buffer is written out
// whenever it fills, so a long list does not pile up in memory, and a failed write ends the
// printing at once.
Result<void> print_findings(std::span<const Finding> findings, FindingForm form,
                            bool escape_controls, Output& out) {
  ControlEscaper escape(escape_controls);
  for (const Finding& finding : findings) {
    escape.clear();
    append_finding(out.buffer(), finding, form, escape);
    if (auto flushed = out.flush_if_full(); !flushed) return flushed;
  }
  return out.flush();
}

}  // namespace

Result<void> run_check(const Hwio& description, const Check& request,
                       const DecodeSettings& settings, Output& out) {
  Result<FindingForm> form = finding_form_of(settings.format);
  if (!form) return pass_on(std::move(form));
  std::vector<Finding> findings = check_description(description);
  if (request.live) {
    // The one place where the chip joins in.
    if (Result<void> chip = check_live(description, request, request.force, out, findings); !chip) {
      return chip;
    }
  }
  if (Result<void> printed = print_findings(findings, *form, settings.styling.escape_controls, out);
      !printed) {
    return printed;
  }
  report_line(findings_count(findings));
  // The findings are already shown, so the failure carries already_reported() in place of a
  // message.
  if (findings_fail(findings)) return silkmap::parsers::Unexpected(already_reported());
  return {};
}

}  // namespace hexlore
