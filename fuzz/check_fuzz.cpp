// Reads arbitrary bytes as check reads a description (SVD or JSON, told apart as the loader
// tells them, with the facts that only the checks need kept) and checks it. Several documents,
// parted by a line of "%%", are merged as the files of one chip, as `-j a.svd -j b.json` gives
// them. Whatever the description:
// - every finding has a documented code, with the severity the code's letter and the table
//   give it, and the path of a record of the description;
// - the findings come in the order of the description: their paths can be met walking its
//   records, peripheral by peripheral, each register before its fields, never going back;
// - printed, each finding is one line, with no control character left when it is for a
//   terminal, and its json form reads back into the same members, on a terminal or not;
// - a second check of the same description finds the same.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/check/check_text.hpp"
#include "decode/check/checks.hpp"
#include "decode/check/finding.hpp"
#include "decode/check/finding_lines.hpp"
#include "decode/text/control_escape.hpp"
#include "description/load.hpp"
#include "description/merge.hpp"
#include "support/json_value.hpp"

namespace {

using hexlore::Finding;
using hexlore::FindingForm;
using hexlore::Severity;
using silkmap::parsers::Hwio;
using silkmap::parsers::Result;

void check(bool holds) {
  if (!holds) std::abort();
}

// The codes of README.md's table of findings, with their severities.
struct DocumentedCode {
  std::string_view code;
  Severity severity;
};

constexpr std::array<DocumentedCode, 19> kCodes{{
    {"E101", Severity::Error},   {"E102", Severity::Error},   {"W103", Severity::Warning},
    {"W104", Severity::Warning}, {"W105", Severity::Warning}, {"E301", Severity::Error},
    {"N302", Severity::Note},    {"E303", Severity::Error},   {"W304", Severity::Warning},
    {"W401", Severity::Warning}, {"W402", Severity::Warning}, {"W501", Severity::Warning},
    {"W502", Severity::Warning}, {"W503", Severity::Warning}, {"W504", Severity::Warning},
    {"N601", Severity::Note},    {"W602", Severity::Warning}, {"W603", Severity::Warning},
    {"W604", Severity::Warning},
}};

void check_code(const Finding& finding) {
  const auto documented = std::find_if(kCodes.begin(), kCodes.end(),
                                       [&](const auto& each) { return each.code == finding.code; });
  check(documented != kCodes.end() && documented->severity == finding.severity);
  constexpr std::string_view kLetters = "EWN";
  check(finding.code.front() == kLetters[static_cast<std::size_t>(finding.severity)]);
}

// The paths of the description's records in the order of the description, as the findings
// name them, a record without a name as `""`.
std::vector<std::string> paths_in_order(const Hwio& description) {
  std::vector<std::string> paths;
  for (const auto& peripheral : description.peripherals) {
    const std::string prefix = hexlore::file_prefix(description, peripheral);
    const std::string of_peripheral = prefix + hexlore::name_text(peripheral.name);
    paths.push_back(of_peripheral);
    for (const auto& reg : peripheral.registers) {
      const std::string of_register = of_peripheral + "." + hexlore::name_text(reg.name);
      paths.push_back(of_register);
      for (const auto& field : reg.fields) {
        paths.push_back(of_register + "." + hexlore::name_text(field.name));
      }
    }
  }
  return paths;
}

// Walks the records forward only, each finding at the first record on from the last one's
// that has its path: when none is left, a finding came out of order or names no record.
void check_order(const Hwio& description, const std::vector<Finding>& findings) {
  const std::vector<std::string> paths = paths_in_order(description);
  std::size_t at = 0;
  for (const Finding& finding : findings) {
    check(!finding.path.empty());
    while (at < paths.size() && paths[at] != finding.path) ++at;
    check(at < paths.size());
  }
}

std::string printed(const Finding& finding, FindingForm form, bool for_terminal) {
  std::string out;
  hexlore::ControlEscaper escape(for_terminal);
  hexlore::append_finding(out, finding, form, escape);
  check(!out.empty() && out.back() == '\n');
  out.pop_back();
  return out;
}

void check_line_form(const Finding& finding) {
  const std::string line = printed(finding, FindingForm::Line, true);
  check(!hexlore::has_control_characters(line));
  const std::string head =
      std::string(hexlore::severity_word(finding.severity)) + " " + std::string(finding.code) + " ";
  check(line.starts_with(head));
  const std::string plain = printed(finding, FindingForm::Line, false);
  check(plain == head + finding.path + ": " + finding.message);
}

void check_json_member(const hexlore::testing::JsonValue& json, std::string_view key,
                       std::string_view text) {
  const hexlore::testing::JsonValue* member = json.find(key);
  check(member != nullptr && member->kind == hexlore::testing::JsonValue::Kind::String &&
        member->text == text);
}

void check_json_form(const Finding& finding, bool for_terminal) {
  const std::string line = printed(finding, FindingForm::Json, for_terminal);
  check(line.find('\n') == std::string::npos);
  if (for_terminal) check(!hexlore::has_control_characters(line));
  const auto json = hexlore::testing::parse_json_value(line);
  check(json.has_value());
  check_json_member(*json, "severity", hexlore::severity_word(finding.severity));
  check_json_member(*json, "code", finding.code);
  check_json_member(*json, "path", finding.path);
  check_json_member(*json, "message", finding.message);
  check((json->find("expected") != nullptr) == finding.expected.has_value());
  check((json->find("read") != nullptr) == finding.read.has_value());
}

bool same(const Finding& a, const Finding& b) {
  return a.severity == b.severity && a.code == b.code && a.path == b.path &&
         a.message == b.message && a.expected == b.expected && a.read == b.read;
}

// The documents of the input, parted by lines of "%%".
std::vector<std::string_view> documents_of(std::string_view input) {
  constexpr std::string_view kParting = "\n%%\n";
  std::vector<std::string_view> documents;
  for (std::size_t at = input.find(kParting); at != std::string_view::npos;
       at = input.find(kParting)) {
    documents.push_back(input.substr(0, at));
    input.remove_prefix(at + kParting.size());
  }
  documents.push_back(input);
  return documents;
}

// One document as it is loaded; several merged, every other one giving way to a peripheral
// of its name that an earlier one has, as the core's own registers do.
Result<Hwio> described(std::string_view input) {
  const silkmap::parsers::ReadOptions options{false, true};
  const std::vector<std::string_view> documents = documents_of(input);
  if (documents.size() == 1) return silkmap::parsers::parse_description(input, options);
  std::vector<silkmap::parsers::DescriptionPart> parts;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    Result<Hwio> part = silkmap::parsers::parse_description(documents[i], options);
    if (!part) return part;
    const auto on_clash =
        i % 2 == 0 ? silkmap::parsers::NameClash::GivesWay : silkmap::parsers::NameClash::Refused;
    parts.push_back({"f" + std::to_string(i) + ".svd", *std::move(part), on_clash});
  }
  return silkmap::parsers::merge_descriptions(std::move(parts));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<Hwio> description =
      described(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!description) return 0;
  check(description->facts() != nullptr);
  const std::vector<Finding> findings = hexlore::check_description(*description);
  for (const Finding& finding : findings) {
    check_code(finding);
    check_line_form(finding);
    check_json_form(finding, false);
    check_json_form(finding, true);
  }
  check_order(*description, findings);
  const std::vector<Finding> again = hexlore::check_description(*description);
  check(std::equal(findings.begin(), findings.end(), again.begin(), again.end(), same));
  return 0;
}
