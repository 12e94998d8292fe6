#include "modes/chip/watch_command.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include "modes/chip/remote_registers.hpp"
#include "modes/chip/session_signals.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Unexpected;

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

class Watcher {
 public:
  Watcher(remote::Client& client, const std::vector<Located>& registers, Decoder& decoder,
          Output& out)
      : client_(client), registers_(registers), decoder_(decoder), out_(out) {}

  Result<void> first_read() {
    Result<std::vector<Word>> values = read_all(client_, registers_);
    if (!values) return pass_on(std::move(values));
    last_ = std::move(*values);
    for (std::size_t i = 0; i < registers_.size(); ++i) {
      if (Result<void> shown = decoder_.show(registers_[i], last_[i]); !shown) return shown;
    }
    return out_.flush();
  }

  // Lets the target run for `interval`, then stops it and shows what changed; false in
  // `went_on` when a signal ended the pause.
  Result<void> next_read(std::chrono::nanoseconds interval, const SessionSignals& signals,
                         bool& went_on) {
    if (Result<void> resumed = client_.resume(); !resumed) return resumed;
    went_on = signals.sleep_for(interval);
    if (!went_on) return {};
    if (Result<void> stopped = client_.interrupt(); !stopped) return stopped;
    Result<std::vector<Word>> values = read_all(client_, registers_);
    if (!values) return pass_on(std::move(values));
    for (std::size_t i = 0; i < registers_.size(); ++i) {
      if ((*values)[i] == last_[i]) continue;
      if (Result<void> shown = decoder_.show_change(registers_[i], Change{last_[i], (*values)[i]});
          !shown) {
        return shown;
      }
    }
    last_ = std::move(*values);
    return out_.flush();
  }

 private:
  remote::Client& client_;
  const std::vector<Located>& registers_;
  Decoder& decoder_;
  Output& out_;
  std::vector<Word> last_;
};

Result<void> watch(remote::Client& client, const std::vector<Located>& registers,
                   const Watch& request, Decoder& decoder, Output& out,
                   const SessionSignals& signals) {
  Watcher watcher(client, registers, decoder, out);
  if (Result<void> first = watcher.first_read(); !first) return first;
  for (std::uint64_t reads = 1; request.count == 0 || reads < request.count; ++reads) {
    bool went_on = true;
    if (Result<void> next = watcher.next_read(request.interval, signals, went_on); !next) {
      return next;
    }
    if (!went_on) break;
  }
  return {};
}

}  // namespace

Result<void> run_watch(const silkmap::parsers::Hwio& description, const Watch& request,
                       const DecodeSettings& settings, Output& out) {
  Result<std::vector<Located>> registers =
      registers_of_targets(description, request.targets, request.force);
  if (!registers) return pass_on(std::move(registers));

  return in_session(request, out, [&](remote::Client& client, const SessionSignals& signals) {
    Decoder decoder(description.peripherals, out, settings);
    return watch(client, *registers, request, decoder, out, signals);
  });
}

}  // namespace hexlore
