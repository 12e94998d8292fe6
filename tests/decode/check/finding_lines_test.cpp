// The printers of findings: the one-line form and the JSON object, with the values of a check
// against the chip where a finding has them and the controls of quoted names made harmless
// for a terminal; the count of the findings and whether they fail the run.
#include "decode/check/finding_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

Finding finding(Severity severity, std::string_view code, std::string path, std::string message) {
  Finding made;
  made.severity = severity;
  made.code = code;
  made.path = std::move(path);
  made.message = std::move(message);
  return made;
}

std::string shown(const Finding& made, FindingForm form, bool terminal) {
  ControlEscaper escape(terminal);
  std::string out;
  append_finding(out, made, form, escape);
  return out;
}

TEST(FindingLines, ShowEachFindingOnALineOfItsOwn) {
  Finding chip = finding(Severity::Warning, "R201", "UART0.CTRL", "reads 0x5, reset value 0x0");
  chip.expected = 0;
  chip.read = 5;
  const Finding controls = finding(Severity::Note, "N601", "UART0.\x1b[2J",
                                   "the name \"\x1b[2J\" is not a C identifier");
  struct Case {
    const Finding* made;
    FindingForm form;
    bool terminal;
    std::string out;
  };
  const std::vector<Case> cases = {
      {&chip, FindingForm::Line, false, "warning R201 UART0.CTRL: reads 0x5, reset value 0x0\n"},
      {&chip, FindingForm::Json, false,
       "{\"severity\":\"warning\",\"code\":\"R201\",\"path\":\"UART0.CTRL\",\"message\":\"reads "
       "0x5, reset value 0x0\",\"expected\":\"0x00000000\",\"read\":\"0x00000005\"}\n"},
      {&controls, FindingForm::Line, false,
       "note N601 UART0.\x1b[2J: the name \"\x1b[2J\" is not a C identifier\n"},
      {&controls, FindingForm::Line, true,
       "note N601 UART0.\\x1b[2J: the name \"\\x1b[2J\" is not a C identifier\n"},
      {&controls, FindingForm::Json, true,
       "{\"severity\":\"note\",\"code\":\"N601\",\"path\":\"UART0.\\u001b[2J\",\"message\":"
       "\"the name \\\"\\u001b[2J\\\" is not a C identifier\"}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(shown(*c.made, c.form, c.terminal), c.out);
  }
}

TEST(FindingLines, CountTheFindingsOfEachKindAndFailOnAnErrorOrAWarning) {
  const Finding error = finding(Severity::Error, "E101", "P.R.F", "");
  const Finding warning = finding(Severity::Warning, "W103", "P.R.F", "");
  const Finding note = finding(Severity::Note, "N601", "P", "");
  struct Case {
    std::vector<Finding> findings;
    std::string count;
    bool fails;
  };
  const std::vector<Case> cases = {
      {{}, "No findings", false},
      {{note}, "1 note", false},
      {{note, note, note}, "3 notes", false},
      {{warning}, "1 warning", true},
      {{error}, "1 error", true},
      {{note, error, warning, error, note, note}, "2 errors, 1 warning, 3 notes", true},
      {{warning, warning, note}, "2 warnings, 1 note", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(findings_count(c.findings), c.count);
    EXPECT_EQ(findings_fail(c.findings), c.fails);
  }
}

}  // namespace
}  // namespace hexlore
