// The printers of a fault report (fault_report.hpp): lines of text, the sentence first, for
// the table and fields views, and one JSON object for the json view, which holds the decoded
// registers as the json view shows them.
#pragma once

#include <span>
#include <string>

#include "decode/fault/fault_report.hpp"

namespace hexlore {

// The sentence; a line for each status bit that is set ("BFSR.PRECISERR: precise data bus
// error; BFAR holds the address"); a line for each valid fault address ("BFAR: 0x60000000");
// the exception the core is in and the stacked frame on one line each, or why the frame is
// missing. Every line ends in a newline.
void put_fault_lines(const FaultReport& report, std::string& out);

// The report as one JSON object on one line, with `registers` (JSON objects, one each) as
// its "registers" member; ends in a newline.
void put_fault_json(const FaultReport& report, std::span<const std::string> registers,
                    std::string& out);

}  // namespace hexlore
