#include "modes/chip/write_command.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decode/register_names.hpp"
#include "modes/chip/remote_registers.hpp"
#include "modes/chip/session_signals.hpp"
#include "modes/chip/untaken_fields.hpp"
#include "modes/chip/write_outcome.hpp"
#include "modes/field_assignments.hpp"
#include "modes/register_argument.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Unexpected;

using Assignments = PlannedWrite::Assignments;

Result<Assignments> split(const std::vector<std::string>& assignments) {
  Assignments split;
  for (const std::string& assignment : assignments) {
    if (!assignment.starts_with('=')) {
      split.fields.push_back(assignment);
    } else if (split.whole) {
      return fail("The value of the whole register is given twice");
    } else {
      split.whole = assignment.substr(1);
    }
  }
  return split;
}

// What the register is to hold, starting from `current`: the whole value first, then the
// fields over it; bits where a written 1 acts are 0 unless the assignments set them.
Result<Word> planned_value(const Located& found, Word current, const Assignments& assignments) {
  Word start = current;
  Word assigned = 0;
  if (assignments.whole) {
    Result<Word> whole = whole_value_of(found, *assignments.whole);
    if (!whole) return whole;
    start = *whole;
    assigned = ~Word{0};
  }
  Result<AssignedValue> value = assign_fields(found, start, assignments.fields);
  if (!value) return pass_on(std::move(value));
  return value->value & ~(found.reg->write_one_acts & ~(assigned | value->assigned));
}

// The first assignment the description forbids: to a read-only field, or of a value the
// field's write constraint does not allow.
Result<void> allowed_fields(const Located& found, const Assignments& assignments) {
  Result<AssignedValue> value = assign_fields(found, 0, assignments.fields);
  if (!value) return pass_on(std::move(value));
  if (!value->forbidden.empty()) return fail(value->forbidden.front());
  return {};
}

Result<Word> read_or_fail(remote::Client& client, const Located& found) {
  Result<RegisterValue> read = read_register(client, found);
  if (!read) return pass_on(std::move(read));
  if (read->refusal) return Unexpected(std::move(*read->refusal));
  return read->value;
}

// What a write did: the change it made (the value read before it, and the value read back
// or, where nothing is read back, the value written) and its outcome.
struct Written {
  Change change;
  WriteOutcome outcome;
};

// Reads, writes and reads back.
Result<Written> write_through(remote::Client& client, const Located& found,
                              const Assignments& assignments, bool dry_run) {
  // A register whose read has side effects (a write-only one among them) is neither read
  // before nor after: the write starts from its reset value.
  const bool unread = read_has_side_effects(*found.reg);
  Result<Word> before = unread ? Result<Word>(found.reg->reset_value) : read_or_fail(client, found);
  if (!before) return pass_on(std::move(before));
  Result<Word> value = planned_value(found, *before, assignments);
  if (!value) return pass_on(std::move(value));
  if (dry_run) return Written{Change{*before, *value}, WriteOutcome{*value, std::nullopt, true}};
  if (Result<void> written = write_register(client, found, *value); !written) {
    return pass_on(std::move(written));
  }
  if (unread) return Written{Change{*before, *value}, WriteOutcome{*value, std::nullopt, false}};
  Result<Word> after = read_or_fail(client, found);
  if (!after) return pass_on(std::move(after));
  return Written{Change{*before, *after}, WriteOutcome{*value, *after, false}};
}

// The change as diff shows it, with the outcome added to the view's record. The record is
// made apart, so that none of it goes out before the outcome is in.
Result<void> show_written(const silkmap::parsers::Hwio& description, const Located& found,
                          const Written& written, const DecodeSettings& settings, Output& out) {
  Output record(-1);
  Decoder decoder(description.peripherals, record, settings);
  if (Result<void> shown = decoder.show_change(found, written.change); !shown) return shown;
  add_outcome(record.buffer(), settings.format, written.outcome);
  out.append(record.buffer());
  return settings.flush_each_pair ? out.flush() : Result<void>();
}

// "UART0.CTRL reads back TXEN=0, RXEN=0 after writing 1: the write did not take", or empty
// when the write took or nothing was read back to tell.
std::string untaken_warning(const Located& found, const WriteOutcome& outcome) {
  if (!outcome.read_back) return {};
  const std::vector<UntakenField> untaken =
      untaken_fields(*found.reg, outcome.written, *outcome.read_back);
  return untaken.empty() ? std::string() : untaken_message(found, untaken);
}

}  // namespace

Result<PlannedWrite> plan_write(const silkmap::parsers::Hwio& description, const Write& request) {
  Result<Located> found = register_of_argument(description.peripherals, request.name, request.addr);
  if (!found) return pass_on(std::move(found));
  if (found->reg->perm == silkmap::parsers::RegisterPerm::Read) {
    return fail(qualified_name(*found) + " is read-only");
  }
  Result<Assignments> assignments = split(request.assignments);
  if (!assignments) return pass_on(std::move(assignments));
  // Whatever the register holds, the same assignments are valid or not: a fault is found
  // here, with nothing written.
  if (Result<Word> valid = planned_value(*found, 0, *assignments); !valid) {
    return pass_on(std::move(valid));
  }
  if (Result<void> allowed = allowed_fields(*found, *assignments); !allowed) {
    return pass_on(std::move(allowed));
  }
  return PlannedWrite{*found, std::move(*assignments)};
}

Result<std::string> write_planned(remote::Client& client, const silkmap::parsers::Hwio& description,
                                  const PlannedWrite& plan, bool dry_run,
                                  const DecodeSettings& settings, Output& out) {
  Result<Written> written = write_through(client, plan.found, plan.assignments, dry_run);
  if (!written) return pass_on(std::move(written));
  if (Result<void> shown = show_written(description, plan.found, *written, settings, out); !shown) {
    return pass_on(std::move(shown));
  }
  return untaken_warning(plan.found, written->outcome);
}

Result<void> run_write(const silkmap::parsers::Hwio& description, const Write& request,
                       const DecodeSettings& settings, Output& out) {
  Result<PlannedWrite> plan = plan_write(description, request);
  if (!plan) return pass_on(std::move(plan));

  std::string untaken;
  Result<void> session =
      in_session(request, out, [&](remote::Client& client, const SessionSignals&) {
        Result<std::string> warning =
            write_planned(client, description, *plan, request.dry_run, settings, out);
        if (!warning) return Result<void>(pass_on(std::move(warning)));
        untaken = std::move(*warning);
        return Result<void>();
      });
  // After the change it is about, which the session has written out.
  if (!untaken.empty()) report_line("warning: " + untaken);
  if (!session) return session;
  if (!untaken.empty()) return Unexpected(already_reported());
  return {};
}

}  // namespace hexlore
