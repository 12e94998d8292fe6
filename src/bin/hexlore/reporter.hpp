// Standard error, written from one place. Everything the tool says there (an error, a note, a
// log record, a rejection of the command line) goes out through these functions, so that one
// rule holds for all of it: on a terminal, control characters that a message quotes from an
// input (a pair line, a name from a description, a server's text) are shown, not obeyed, while
// a pipe or a file gets every byte as it is. Standard output's pending bytes go first, so that
// the two streams sent to one file keep their order.
#pragma once

#include <string_view>

#include "description/diagnostics/error.hpp"

namespace hexlore {

class Output;

// Decided once at start-up: whether standard error is a terminal, and the writer of standard
// output to flush before each write. Until then nothing is escaped and nothing flushed.
void install_reporter(bool stderr_is_terminal, Output& out);

// Writes `text`, whole lines each with its line end; on a terminal its controls but TAB and LF
// are escaped.
void report_text(std::string_view text);

// `text` and a line end.
void report_line(std::string_view text);

// "Error: <message>" and a line end; nothing for already_reported().
void report_error(const silkmap::parsers::Error& error);

// The error of a run whose failure standard error has already told (a warning said why): it
// fails the run, with status 1, and report_error() adds nothing to it. Its message is empty.
silkmap::parsers::Error already_reported();

// `styled_prefix` (the tool's own colour codes, written as they are), then `message` escaped
// as report_text escapes, then a line end: a log record.
void report_styled_line(std::string_view styled_prefix, std::string_view message);

}  // namespace hexlore
