// Findings as check shows them: each on a line of its own, "SEVERITY CODE PATH: TEXT" in the
// table, fields and line formats, or one JSON object of its members; and the count of them
// all that ends the run on standard error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "decode/check/finding.hpp"
#include "decode/text/control_escape.hpp"

namespace hexlore {

enum class FindingForm : std::uint8_t { Line, Json };

// Appends `finding` and a line end to `out`. The path and the message quote names of the
// description: `escape` makes their controls harmless for a terminal, and the JSON strings
// then escape DEL and the C1 controls too.
void append_finding(std::string& out, const Finding& finding, FindingForm form,
                    ControlEscaper& escape);

// "2 errors, 1 warning, 3 notes", leaving out the kinds there are none of; "No findings".
std::string findings_count(std::span<const Finding> findings);

// Whether the findings fail the run: one error or one warning does, notes never do.
bool findings_fail(std::span<const Finding> findings);

}  // namespace hexlore
