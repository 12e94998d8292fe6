#include "modes/chip/watch_command.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "decode/register_names.hpp"
#include "modes/chip/condition.hpp"
#include "modes/chip/read_time.hpp"
#include "modes/chip/remote_registers.hpp"
#include "modes/chip/session_signals.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Unexpected;
using Clock = std::chrono::steady_clock;

// The value of every register, in their order; a refusal ends the watch, for a register
// that cannot be read now will not be shown to change.
Result<std::vector<Word>> read_all(remote::Client& client, const std::vector<Located>& registers) {
  std::vector<Word> values;
  values.reserve(registers.size());
  for (const Located& found : registers) {
    Result<RegisterValue> read = read_register(client, found);
    if (!read) return pass_on(std::move(read));
    if (read->refusal) return Unexpected(std::move(*read->refusal));
    values.push_back(read->value);
  }
  return values;
}

bool same(const Located& a, const Located& b) {
  return a.peripheral == b.peripheral && a.reg == b.reg;
}

// What a watch reads: the targets' registers, shown, then those that only conditions name;
// and where each condition finds its register's value.
struct ReadSet {
  std::vector<Located> registers;
  std::size_t shown = 0;  // the first `shown` registers are the targets'
  std::vector<Condition> conditions;
  std::vector<std::size_t> condition_slots;  // into registers, one for each condition
};

// The conditions of `until`, each checked against the description; a condition's register
// is read only with --force when its read has side effects, as a target's is.
Result<std::vector<Condition>> conditions_of(const silkmap::parsers::Hwio& description,
                                             const Watch& request) {
  std::vector<Condition> conditions;
  if (request.until.empty()) return conditions;
  const RegisterNames names(description.peripherals);
  for (const std::string& text : request.until) {
    Result<Condition> condition = parse_condition(names, text);
    if (!condition) return pass_on(std::move(condition));
    if (!request.force && read_has_side_effects(*condition->found().reg)) {
      return fail("The condition '" + text + "' names a register " +
                  side_effects_of({condition->found()}, true) + " (" +
                  qualified_name(condition->found()) + "); --force reads it");
    }
    conditions.push_back(std::move(*condition));
  }
  return conditions;
}

ReadSet read_set(std::vector<Located> shown, std::vector<Condition> conditions) {
  ReadSet set{std::move(shown), 0, std::move(conditions), {}};
  set.shown = set.registers.size();
  for (const Condition& condition : set.conditions) {
    const auto at =
        std::find_if(set.registers.begin(), set.registers.end(),
                     [&](const Located& each) { return same(each, condition.found()); });
    set.condition_slots.push_back(static_cast<std::size_t>(at - set.registers.begin()));
    if (at == set.registers.end()) set.registers.push_back(condition.found());
  }
  return set;
}

// "1 s", "0.5 s"
std::string seconds_said(std::chrono::nanoseconds time) {
  return fmt::format("{} s", std::chrono::duration<double>(time).count());
}

// "3 reads", "1 read"
std::string reads_said(std::uint64_t reads) {
  return std::to_string(reads) + (reads == 1 ? " read" : " reads");
}

class Watcher {
 public:
  Watcher(remote::Client& client, const ReadSet& set, const silkmap::parsers::Hwio& description,
          const DecodeSettings& settings, bool timestamps, bool runs_between, Output& out)
      : client_(client),
        set_(set),
        decoder_(description.peripherals, record_, settings),
        json_(settings.format == Format::Json),
        timestamps_(timestamps),
        runs_between_(runs_between),
        out_(out) {}

  Result<void> first_read() {
    if (Result<void> stopped = client_.interrupt(); !stopped) return stopped;
    first_ = Clock::now();
    Result<std::vector<Word>> values = read_all(client_, set_.registers);
    if (!values) return pass_on(std::move(values));
    last_ = std::move(*values);
    std::vector<std::optional<Word>> before(set_.shown);
    return show(before, std::chrono::nanoseconds(0));
  }

  // Lets the target run for `pause` (unless it is to stay stopped), then stops it and shows
  // what changed; false in `went_on` when a signal ended the pause.
  Result<void> next_read(std::chrono::nanoseconds pause, const SessionSignals& signals,
                         bool& went_on) {
    if (runs_between_) {
      if (Result<void> resumed = client_.resume(); !resumed) return resumed;
    }
    went_on = signals.sleep_for(pause);
    if (!went_on) return {};
    if (Result<void> stopped = client_.interrupt(); !stopped) return stopped;
    const std::chrono::nanoseconds time = since_first();
    Result<std::vector<Word>> values = read_all(client_, set_.registers);
    if (!values) return pass_on(std::move(values));
    std::vector<std::optional<Word>> before(last_.begin(), last_.begin() + set_.shown);
    last_ = std::move(*values);
    return show(before, time);
  }

  std::chrono::nanoseconds since_first() const { return Clock::now() - first_; }

  // The first condition that the last read does not meet; nullptr when all are met.
  const Condition* unmet() const {
    return first_unmet(std::span<const Condition>(set_.conditions),
                       [&](std::size_t i) { return last_[set_.condition_slots[i]]; });
  }

  Word last_value(const Condition& condition) const {
    return last_[set_.condition_slots[&condition - set_.conditions.data()]];
  }

 private:
  // The shown registers whose value is not `before`'s (all of them after no read before),
  // stamped with the read's time when asked.
  Result<void> show(const std::vector<std::optional<Word>>& before, std::chrono::nanoseconds time) {
    bool stamped = false;
    for (std::size_t i = 0; i < set_.shown; ++i) {
      if (before[i] == last_[i]) continue;
      if (timestamps_ && !json_ && !stamped) out_.append(time_line(time));
      stamped = true;
      Result<void> shown =
          before[i] ? decoder_.show_change(set_.registers[i], Change{*before[i], last_[i]})
                    : decoder_.show(set_.registers[i], last_[i]);
      if (!shown) return shown;
      if (timestamps_ && json_) add_time_key(record_.buffer(), time);
      out_.append(record_.buffer());
      record_.buffer().clear();
    }
    return out_.flush();
  }

  remote::Client& client_;
  const ReadSet& set_;
  Output record_{-1};  // one register's record, for its time to be added
  Decoder decoder_;
  bool json_;
  bool timestamps_;
  bool runs_between_;
  Output& out_;
  Clock::time_point first_;
  std::vector<Word> last_;
};

// The error of a watch that ended before its conditions were met: "UART0.STATE.TXFULL is
// still 1 after 5 s".
Unexpected<silkmap::parsers::Error> still(const Watcher& watcher, const Condition& unmet,
                                          const std::string& after) {
  return fail(unmet.subject() + " is still " + unmet.seen(watcher.last_value(unmet)) + " after " +
              after);
}

Result<void> watch(remote::Client& client, const ReadSet& set, const Watch& request,
                   const silkmap::parsers::Hwio& description, const DecodeSettings& settings,
                   Output& out, const SessionSignals& signals, bool runs_between) {
  Watcher watcher(client, set, description, settings, request.timestamps, runs_between, out);
  if (Result<void> first = watcher.first_read(); !first) return first;
  const bool waits = !set.conditions.empty();
  for (std::uint64_t reads = 1;; ++reads) {
    const Condition* unmet = waits ? watcher.unmet() : nullptr;
    if (waits && unmet == nullptr) return {};
    if (request.count != 0 && reads >= request.count) {
      if (unmet != nullptr) return still(watcher, *unmet, reads_said(reads));
      return {};
    }
    std::chrono::nanoseconds pause = request.interval;
    if (waits && request.timeout_after.count() > 0) {
      const std::chrono::nanoseconds left = request.timeout_after - watcher.since_first();
      if (left.count() <= 0) return still(watcher, *unmet, seconds_said(request.timeout_after));
      // The last read is made when the time is up, so that a condition met in the last
      // interval is seen.
      pause = std::min(pause, left);
    }
    bool went_on = true;
    if (Result<void> next = watcher.next_read(pause, signals, went_on); !next) return next;
    if (!went_on) return {};
  }
}

// The registers of the targets and the conditions, as the description has them.
Result<ReadSet> read_set_of(const silkmap::parsers::Hwio& description, const Watch& request) {
  Result<std::vector<Located>> registers =
      registers_of_targets(description, request.targets, request.force);
  if (!registers) return pass_on(std::move(registers));
  Result<std::vector<Condition>> conditions = conditions_of(description, request);
  if (!conditions) return pass_on(std::move(conditions));
  return read_set(std::move(*registers), std::move(*conditions));
}

}  // namespace

Result<void> watch_in_session(remote::Client& client, const SessionSignals& signals,
                              const silkmap::parsers::Hwio& description, const Watch& request,
                              const DecodeSettings& settings, Output& out, bool runs_between) {
  Result<ReadSet> set = read_set_of(description, request);
  if (!set) return pass_on(std::move(set));
  return watch(client, *set, request, description, settings, out, signals, runs_between);
}

Result<void> run_watch(const silkmap::parsers::Hwio& description, const Watch& request,
                       const DecodeSettings& settings, Output& out) {
  Result<ReadSet> set = read_set_of(description, request);
  if (!set) return pass_on(std::move(set));
  return in_session(request, out, [&](remote::Client& client, const SessionSignals& signals) {
    return watch(client, *set, request, description, settings, out, signals, true);
  });
}

}  // namespace hexlore
