/*
 * Turns findings into the text that check prints, and decides from them whether the run fails.
 * append_finding picks one of two forms, a plain line or a JSON object, and ends either with a
 * line end. findings_count and findings_fail look only at severities, so neither depends on the
 * form chosen.
 */
#include "decode/check/finding_lines.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "decode/text/number_text.hpp"
#include "decode/views/json_text.hpp"
#include "decode/views/presized_writer.hpp"

namespace hexlore {

namespace {

void append_line_form(std::string& out, const Finding& finding, ControlEscaper& escape) {
  out += severity_word(finding.severity);
  out += ' ';
  out += finding.code;
  out += ' ';
  out += escape(finding.path);
  out += ": ";
  out += escape(finding.message);
}

// The room of the longest member besides the texts: `,"expected":"0x` and sixteen digits.
constexpr std::size_t kValueMemberRoom = 32;

void append_json_form(std::string& out, const Finding& finding, bool for_terminal) {
  // The room beyond the two texts is 4 * 32 = 128 characters. With a warning, a four-character
  // code and both values at sixteen digits, the fixed parts come to about 115, so a new member
  // needs this sum checked again.
  PresizedWriter writer(out, json_string_room(finding.path) + json_string_room(finding.message) +
                                 4 * kValueMemberRoom);
  writer.put("{\"severity\":\"", severity_word(finding.severity), "\",\"code\":\"", finding.code,
             '"');
  put_json_member(writer, ",\"path\":", finding.path, for_terminal);
  put_json_member(writer, ",\"message\":", finding.message, for_terminal);
  // An absent value leaves its member out altogether, so a value of zero stays distinct from none.
  if (finding.expected) {
    writer.put(",\"expected\":\"", NumberText::padded_hex(*finding.expected).view(), '"');
  }
  if (finding.read) writer.put(",\"read\":\"", NumberText::padded_hex(*finding.read).view(), '"');
  writer.put('}');
}

void append_count(std::string& text, std::size_t count, std::string_view one,
                  std::string_view several) {
  // A zero count adds nothing, and the comma depends on what is already there: counts 0, 1 and 3
  // give "1 warning, 3 notes".
  if (count == 0) return;
  if (!text.empty()) text += ", ";
  text += NumberText::decimal(count).view();
  text += ' ';
  text += count == 1 ? one : several;
}

}  // namespace

void append_finding(std::string& out, const Finding& finding, FindingForm form,
                    ControlEscaper& escape) {
  if (form == FindingForm::Json) {
    append_json_form(out, finding, escape.on());
  } else {
    append_line_form(out, finding, escape);
  }
  out += '\n';
}

std::string findings_count(std::span<const Finding> findings) {
  // Indexed by the numeric value of Severity, so the size must grow with that enum.
  std::array<std::size_t, 3> counts{};
  for (const Finding& finding : findings) ++counts[static_cast<std::size_t>(finding.severity)];
  std::string text;
  append_count(text, counts[static_cast<std::size_t>(Severity::Error)], "error", "errors");
  append_count(text, counts[static_cast<std::size_t>(Severity::Warning)], "warning", "warnings");
  append_count(text, counts[static_cast<std::size_t>(Severity::Note)], "note", "notes");
  return text.empty() ? std::string("No findings") : text;
}

bool findings_fail(std::span<const Finding> findings) {
  // No findings at all do not fail the run.
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return finding.severity != Severity::Note; });
}

}  // namespace hexlore
