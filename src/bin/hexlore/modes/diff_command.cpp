#include "modes/diff_command.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/address_lookup.hpp"
#include "decode/changes.hpp"
#include "description/diagnostics/log.hpp"
#include "modes/chip/remote_registers.hpp"
#include "modes/dump_command.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::fail;
using silkmap::parsers::Unexpected;

// One of the two dumps: its file, how messages name it, and the options it is read with.
struct Side {
  const std::filesystem::path& file;
  std::string name;
  DumpOptions options;
  bool shared_base;  // --base, not a base of its own, is the one it may take
};

// A dump's own base stands in for --base; without one, --base moves it only if its form
// holds offsets.
Side side_of(const DiffCommand& diff, const std::filesystem::path& file,
             const std::optional<Word>& own_base, std::string_view own_option) {
  Side side{file, dump_name(file), diff.options, !own_base.has_value()};
  if (own_base) {
    side.options.base = own_base;
    side.options.base_option = own_option;
  } else {
    side.options.base_if_taken = true;
  }
  return side;
}

// --base given for dumps of which none holds offsets moves nothing: refused, as dump refuses
// it, rather than left unused unsaid.
Result<void> check_shared_base(const DiffCommand& diff, const Side& before, const Dump& then,
                               const Side& after, const Dump& now) {
  if (!diff.options.base) return {};
  std::vector<std::string> keeping;
  for (const auto& [side, dump] : {std::pair<const Side&, const Dump&>{before, then},
                                   std::pair<const Side&, const Dump&>{after, now}}) {
    if (!side.shared_base) continue;
    if (dump.based) return {};
    keeping.push_back("the " + std::string(dump_form_entry(dump.form).name) + " form of " +
                      side.name);
  }
  if (keeping.empty())
    return fail(
        "--base moves neither dump: --base-before and --base-after "
        "stand in for it");
  return fail(
      "--base moves the offsets of a file, and " +
      (keeping.size() == 1 ? keeping[0] + " shows" : keeping[0] + " and " + keeping[1] + " show") +
      " the addresses the debugger read");
}

// Shows the registers whose values differ between the two lists, each in address order;
// `sides` names the two in the log ("both dumps").
Result<void> show_changes(const silkmap::parsers::Hwio& description,
                          std::span<const AddrVal> before, std::span<const AddrVal> after,
                          std::string_view sides, const DecodeSettings& settings, Output& out) {
  const Changes changes = find_changes(before, after);
  log::debug("{} registers are equal in {}, {} differ", changes.equal, sides,
             changes.differing.size());
  Decoder decoder(description.peripherals, out, settings);
  for (const auto& [address, change] : changes.differing) {
    if (Result<void> decoded = decoder.decode_change(address, change); !decoded) return decoded;
  }
  return {};
}

Result<void> diff_files(const silkmap::parsers::Hwio& description, const DiffCommand& diff,
                        const DecodeSettings& settings, Output& out) {
  const Side before = side_of(diff, diff.before, diff.base_before, "--base-before");
  const Side after = side_of(diff, diff.after, diff.base_after, "--base-after");
  Result<Dump> then = read_dump_file(before.file, before.options, before.name);
  if (!then) return pass_on(std::move(then));
  Result<Dump> now = read_dump_file(after.file, after.options, after.name);
  if (!now) return pass_on(std::move(now));
  if (Result<void> base = check_shared_base(diff, before, *then, after, *now); !base) return base;
  Result<DumpValues> old_values =
      dump_values(description, std::move(*then), diff.options.endian, before.name);
  if (!old_values) return pass_on(std::move(old_values));
  Result<DumpValues> new_values =
      dump_values(description, std::move(*now), diff.options.endian, after.name);
  if (!new_values) return pass_on(std::move(new_values));
  if (Result<void> shown = show_changes(description, old_values->values, new_values->values,
                                        "both dumps", settings, out);
      !shown) {
    return shown;
  }
  for (const std::string& note : old_values->notes) report_line(before.name + ": " + note);
  for (const std::string& note : new_values->notes) report_line(after.name + ": " + note);
  return {};
}

// The register the lookup gives at each address of the snapshot, as its values were found;
// without --force, those whose read has side effects are left out, and named on standard
// error, or are the error when nothing else is left.
Result<LiveSnapshot> registers_to_read(const silkmap::parsers::Hwio& description,
                                       std::vector<AddrVal> values, bool force,
                                       std::string_view name) {
  const AddressIndex index(description.peripherals);
  LiveSnapshot snapshot;
  for (const AddrVal& value : values) {
    Result<Located> found = index.find(value.address);
    if (found) snapshot.registers.push_back(*found);
  }
  const std::string skipped =
      force ? std::string() : pass_over_reads_with_side_effects(snapshot.registers);
  if (snapshot.registers.empty()) return fail(std::string(name) + ": " + skipped);
  if (!skipped.empty()) report_line(skipped);
  // Both lists are in address order, an address once: the values of the registers kept.
  std::size_t next = 0;
  for (const AddrVal& value : values) {
    if (next == snapshot.registers.size()) break;
    if (snapshot.registers[next].reg->addr != value.address) continue;
    snapshot.values.push_back(value);
    ++next;
  }
  return snapshot;
}

// The two sides of a live diff: the snapshot's values and the chip's, of the registers the
// chip gave.
struct LiveSides {
  std::vector<AddrVal> then;
  std::vector<AddrVal> now;
};

// Reads each register of the snapshot; those the target refuses go to `refusals` and are left
// out of both sides.
Result<void> read_chip(remote::Client& client, const LiveSnapshot& snapshot, LiveSides& sides,
                       std::vector<Error>& refusals) {
  for (std::size_t i = 0; i < snapshot.registers.size(); ++i) {
    Result<RegisterValue> read = read_register(client, snapshot.registers[i]);
    if (!read) return pass_on(std::move(read));
    if (read->refusal) {
      refusals.push_back(std::move(*read->refusal));
      continue;
    }
    sides.then.push_back(snapshot.values[i]);
    sides.now.push_back(AddrVal{snapshot.values[i].address, read->value});
  }
  return {};
}

// The snapshot of --live: --base-before, or else --base, moves it as dump's --base does.
Side snapshot_side(const DiffCommand& diff) {
  Side side{diff.before, dump_name(diff.before), diff.options, false};
  if (diff.base_before) {
    side.options.base = diff.base_before;
    side.options.base_option = "--base-before";
  }
  return side;
}

Result<void> diff_live(const silkmap::parsers::Hwio& description, const DiffCommand& diff,
                       const DecodeSettings& settings, Output& out) {
  Result<LiveSnapshot> snapshot = read_live_snapshot(description, diff);
  if (!snapshot) return pass_on(std::move(snapshot));
  return in_session(diff, out, [&](remote::Client& client, const SessionSignals&) {
    return diff_with_chip(client, description, *snapshot, settings, out);
  });
}

}  // namespace

Result<LiveSnapshot> read_live_snapshot(const silkmap::parsers::Hwio& description,
                                        const DiffCommand& diff) {
  const Side before = snapshot_side(diff);
  Result<Dump> then = read_dump_file(before.file, before.options, before.name);
  if (!then) return pass_on(std::move(then));
  Result<DumpValues> values =
      dump_values(description, std::move(*then), diff.options.endian, before.name);
  if (!values) return pass_on(std::move(values));
  Result<LiveSnapshot> snapshot =
      registers_to_read(description, std::move(values->values), diff.force, before.name);
  if (!snapshot) return pass_on(std::move(snapshot));
  snapshot->name = before.name;
  snapshot->notes = std::move(values->notes);
  return snapshot;
}

Result<void> diff_with_chip(remote::Client& client, const silkmap::parsers::Hwio& description,
                            const LiveSnapshot& snapshot, const DecodeSettings& settings,
                            Output& out) {
  std::vector<Error> refusals;
  LiveSides sides;
  if (Result<void> read = read_chip(client, snapshot, sides, refusals); !read) return read;
  if (Result<void> shown = show_changes(description, sides.then, sides.now,
                                        "the snapshot and on the chip", settings, out);
      !shown) {
    return shown;
  }
  for (const std::string& note : snapshot.notes) report_line(snapshot.name + ": " + note);
  if (!refusals.empty()) return Unexpected(refused_reads_error(std::move(refusals)));
  return {};
}

Result<void> run_diff(const silkmap::parsers::Hwio& description, const DiffCommand& diff,
                      const DecodeSettings& settings, Output& out) {
  if (diff.live) return diff_live(description, diff, settings, out);
  return diff_files(description, diff, settings, out);
}

}  // namespace hexlore
