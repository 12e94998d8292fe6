/*
 * Builds each message as one string and hands it to write_all() for standard error, after flushing
 * standard output. Two variables set by install_reporter() decide whether messages are escaped and
 * which output is flushed. The Output is kept by pointer, so it has to outlive the last report.
 */
#include "reporter.hpp"

#include <unistd.h>

#include <string>

#include "decode/output/output.hpp"
#include "description/text/control_text.hpp"

namespace hexlore {

namespace {

bool escape_for_terminal = false;
Output* standard_output = nullptr;

void append_message(std::string& line, std::string_view message) {
  if (escape_for_terminal) {
    silkmap::parsers::append_escaped_message(line, message);
  } else {
    line += message;
  }
}

// A line that cannot be written is lost; reporting never fails the caller.
void write_out(const std::string& text) {
  if (standard_output != nullptr) standard_output->flush_quietly();
  [[maybe_unused]] int ignored = write_all(STDERR_FILENO, text);
}

}  // namespace

void install_reporter(bool stderr_is_terminal, Output& out) {
  escape_for_terminal = stderr_is_terminal;
  standard_output = &out;
}

void report_text(std::string_view text) {
  std::string shown;
  append_message(shown, text);
  write_out(shown);
}

void report_line(std::string_view text) {
  report_styled_line({}, text);
}

void report_error(const silkmap::parsers::Error& error) {
  // An empty message marks a failure already told, which must not print a bare "Error: ".
  if (error.message().empty()) return;
  report_styled_line("Error: ", error.message());
}

silkmap::parsers::Error already_reported() {
  return silkmap::parsers::Error();
}

void report_styled_line(std::string_view styled_prefix, std::string_view message) {
  std::string line(styled_prefix);
  // Only the message passes through the escaping; the prefix is already in the line, with its
  // colour codes intact.
  append_message(line, message);
  line += '\n';
  write_out(line);
}

}  // namespace hexlore
