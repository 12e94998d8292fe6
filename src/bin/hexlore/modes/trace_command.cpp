/*
 * Replays a trace of register accesses against the description and shows the resulting events.
 * Field filters are resolved first, then the input is opened and cut into lines; the reader turns
 * each line into an access, a line without one, or an error. An access is placed in a register,
 * applied to the running register states, and only then filtered for display. After the last line
 * comes the optional summary of the states, then notes about whatever was passed over. A failure
 * at any stage before those notes ends the run without them.
 */
#include "modes/trace_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "decode/register_names.hpp"
#include "decode/text/number_text.hpp"
#include "decode/trace/access_places.hpp"
#include "decode/trace/register_states.hpp"
#include "description/diagnostics/log.hpp"
#include "description/diagnostics/os_error.hpp"
#include "description/files/file_bytes.hpp"
#include "description/text/trim.hpp"
#include "modes/stream_lines.hpp"
#include "reporter.hpp"
#include "standard_input.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Hwio;

// An error quotes this much of a line at most.
constexpr std::size_t kQuotedBytes = 200;

// `reg` is later compared by pointer with the register an access landed in, so both must come from
// the same description.
struct WatchedField {
  const Register* reg;
  Word mask;
};

// "UART0.CTRL.TXEN": the register by its name, then the field of that name.
Result<WatchedField> find_field(const RegisterNames& names, std::string_view text) {
  // The last dot is the one that counts, since the register's name may hold a dot itself:
  // "UART0.CTRL.TXEN" splits at 10 into "UART0.CTRL" and "TXEN".
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) {
    return fail(std::string("'").append(text).append("' is not PERIPHERAL.REGISTER.FIELD"));
  }
  Result<Located> found = names.find(text.substr(0, dot));
  if (!found) return pass_on(std::move(found));
  const std::string_view name = text.substr(dot + 1);
  for (const Field& field : found->reg->fields) {
    if (field.name == name) return WatchedField{found->reg, field.mask};
  }
  return fail("Couldn't find field '" + std::string(name) + "' in " + qualified_name(*found));
}

Result<std::vector<WatchedField>> find_fields(const Hwio& description,
                                              const std::vector<std::string>& texts) {
  std::vector<WatchedField> fields;
  // Without field filters the name index is not built at all.
  if (texts.empty()) return fields;
  const RegisterNames names(description.peripherals);
  for (const std::string& text : texts) {
    Result<WatchedField> field = find_field(names, text);
    if (!field) return pass_on(std::move(field));
    fields.push_back(*field);
  }
  return fields;
}

// The head of `line`, cut where a character begins.
std::string_view quoted_part(std::string_view line) {
  if (line.size() <= kQuotedBytes) return line;
  // Steps back over UTF-8 continuation bytes. If a three-byte character begins at byte 199, bytes
  // 200 and 201 continue it, so `end` drops from 200 to 199 and the whole character is left out.
  // Reading line[200] is within bounds because the line is longer than 200 bytes here.
  std::size_t end = kQuotedBytes;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xc0) == 0x80) --end;
  return line.substr(0, end);
}

// "Reading trace.log failed on line 12: 'TEXT': REASON", as a dump's lines fail.
Error line_failure(std::string_view name, std::uint64_t number, std::string_view line,
                   const Error& reason) {
  return Error("Reading " + std::string(name) + " failed on line " + std::to_string(number) +
               ": '" + std::string(quoted_part(line)) + "': " + reason.message());
}

// Accesses passed over for one reason: how many, and the address of the first.
struct Passed {
  std::uint64_t count = 0;
  Word first = 0;

  void add(Word address) {
    // The count is tested before it is raised, so only the first address is stored, and address 0
    // needs no special marker.
    if (count++ == 0) first = address;
  }
};

// Holds what builds up over one trace. read() has to come first, because summarise() and report()
// only go over the states and counts it leaves behind.
class TraceRun {
 public:
  TraceRun(const Hwio& description, const TraceCommand& trace, std::vector<WatchedField> fields,
           const DecodeSettings& settings, Output& out)
      : trace_(trace),
        fields_(std::move(fields)),
        reader_(trace.form, trace.devices),
        places_(description.peripherals),
        states_(trace.from_reset),
        decoder_(description.peripherals, out, settings) {}

  Result<void> read(StreamLines& lines, std::string_view name, bool live, Output& out);
  Result<void> summarise();
  void report() const;

 private:
  Result<void> take(const TraceAccess& access);
  bool shown(const Located& found, const Change& change) const;

  // Held by reference: the command must outlive the run.
  const TraceCommand& trace_;
  std::vector<WatchedField> fields_;
  TraceReader reader_;
  AccessPlaces places_;
  RegisterStates states_;
  Decoder decoder_;
  std::uint64_t accesses_ = 0;
  std::uint64_t other_lines_ = 0;  // of the form, with no access in them
  std::uint64_t failed_lines_ = 0;
  std::uint64_t first_failed_ = 0;
  Passed nowhere_, across_;
};

bool TraceRun::shown(const Located& found, const Change& change) const {
  if (trace_.summary_only) return false;
  // A register whose earlier value is unknown counts as changed.
  const bool changed = !change.before || *change.before != *change.after;
  if (trace_.changes_only && !changed) return false;
  if (fields_.empty()) return true;
  for (const WatchedField& field : fields_) {
    if (field.reg != found.reg) continue;
    // XOR leaves the bits that differ: 0x5 to 0x7 gives 0x2, so a field with mask 0x2 shows the
    // access and one with mask 0x1 does not. With no earlier value, an access to a watched field's
    // register is shown.
    if (!change.before || ((*change.before ^ *change.after) & field.mask) != 0) return true;
  }
  return false;
}

Result<void> TraceRun::take(const TraceAccess& access) {
  // Counted before it is placed, so accesses that land in no register or run past one are
  // included.
  ++accesses_;
  const Place place = places_.place(access.address, access.size);
  if (place.landing != Landing::InRegister) {
    const bool nowhere = place.landing == Landing::NoRegister;
    (nowhere ? nowhere_ : across_).add(access.address);
    log::debug("Passed over the access of {} bytes at {}: {}", access.size,
               NumberText::padded_hex(access.address).view(),
               nowhere ? "it lies in no register" : "it runs on past its register");
    return {};
  }
  // The states are updated even when the access is not shown; later comparisons and the summary
  // depend on the hidden accesses too.
  const Change change =
      states_.apply(place.found, place.offset, place.size, access.value, access.write);
  if (!shown(place.found, change)) return {};
  const AccessNote note{access.time, access.write, place.size};
  return decoder_.show_access(place.found, change, note);
}

Result<void> TraceRun::read(StreamLines& lines, std::string_view name, bool live, Output& out) {
  // Each `continue` below still advances the number, so blank, failed and accessless lines keep
  // their place in the count, which starts at 0.
  for (std::uint64_t number = 0;; ++number) {
    Result<std::optional<std::string_view>> line = lines.next();
    if (!line) return pass_on(std::move(line));
    if (!*line) return {};
    const std::string_view text = **line;
    if (silkmap::parsers::is_unicode_blank(text)) continue;
    TraceLine read = reader_.read(text);
    if (!read) {
      if (!trace_.ignore_failure) {
        return silkmap::parsers::Unexpected(line_failure(name, number, text, read.error()));
      }
      if (failed_lines_++ == 0) first_failed_ = number;
      continue;
    }
    // The reader understood the line but found no access in it; this is not a failure, whatever
    // ignore_failure says.
    if (!*read) {
      ++other_lines_;
      continue;
    }
    // ignore_failure covers only lines the reader rejects; an error from take() ends the run.
    if (Result<void> taken = take(**read); !taken) return taken;
    // Someone at the other end of a pipe waits for each event as it comes.
    if (live) {
      if (Result<void> flushed = out.flush(); !flushed) return flushed;
    }
  }
}

Result<void> TraceRun::summarise() {
  // Either flag asks for the tallies; summary_only also makes shown() hold back the single events.
  if (!trace_.summary && !trace_.summary_only) return {};
  for (const RegisterState* state : states_.touched()) {
    const AccessTally tally{state->reads, state->writes};
    if (Result<void> shown = decoder_.show_tally(state->found, state->value, tally); !shown) {
      return shown;
    }
  }
  return {};
}

void report_passed(const Passed& passed, std::string_view where) {
  if (passed.count == 0) return;
  report_line("Passed over " + std::to_string(passed.count) +
              (passed.count == 1 ? " access " : " accesses ") + std::string(where) +
              " (first: " + std::string(NumberText::padded_hex(passed.first).view()) + ")");
}

void TraceRun::report() const {
  if (const std::optional<TraceForm> form = reader_.form()) {
    log::debug("Read the trace as {}: {} accesses, {} other lines passed over",
               trace_form_name(*form), accesses_, other_lines_);
  }
  if (failed_lines_ != 0) {
    report_line("Passed over " + std::to_string(failed_lines_) +
                (failed_lines_ == 1 ? " line" : " lines") + " of no trace form (first: line " +
                std::to_string(first_failed_) + ")");
  }
  report_passed(nowhere_, "in no register");
  report_passed(across_, "across registers");
  if (accesses_ == 0) report_line("The trace holds no register access");
}

}  // namespace

Result<void> run_trace(const Hwio& description, const TraceCommand& trace,
                       const DecodeSettings& settings, Output& out) {
  // Resolved before the file is opened, so a mistyped field fails without any of the trace being
  // read.
  Result<std::vector<WatchedField>> fields = find_fields(description, trace.fields);
  if (!fields) return pass_on(std::move(fields));
  const bool standard_input = names_standard_input(trace.file);
  // Standard input is not handed to this owner, which gets -1 instead. The descriptor has to stay
  // in scope for as long as `lines` reads from it.
  const silkmap::parsers::FileDescriptor opened(
      standard_input ? -1 : ::open(trace.file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!standard_input && opened.get() < 0) {
    return fail(silkmap::parsers::os_error_text(errno));
  }
  StreamLines lines(standard_input ? STDIN_FILENO : opened.get());
  const std::string name = standard_input ? std::string("standard input") : trace.file.string();
  TraceRun run(description, trace, *std::move(fields), settings, out);
  // Flushing after each access is kept for a pipe or terminal on standard input; a named file, or
  // a regular file redirected there, goes without.
  Result<void> read = run.read(lines, name, standard_input && streams_standard_input(), out);
  // The summary is written only when every line was read without an ending error, so it does not
  // tally part of a trace.
  if (read) read = run.summarise();
  if (!read) return read;
  run.report();
  return {};
}

}  // namespace hexlore
