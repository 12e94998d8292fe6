#include "modes/diff_command.hpp"

#include <string>
#include <utility>
#include <vector>

#include "decode/changes.hpp"
#include "description/diagnostics/log.hpp"
#include "modes/dump_command.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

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

}  // namespace

Result<void> run_diff(const silkmap::parsers::Hwio& description, const DiffCommand& diff,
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
  const Changes changes = find_changes(old_values->values, new_values->values);
  log::debug("{} registers are equal in both dumps, {} differ", changes.equal,
             changes.differing.size());
  Decoder decoder(description.peripherals, out, settings);
  for (const auto& [address, change] : changes.differing) {
    if (Result<void> decoded = decoder.decode_change(address, change); !decoded) return decoded;
  }
  for (const std::string& note : old_values->notes) report_line(before.name + ": " + note);
  for (const std::string& note : new_values->notes) report_line(after.name + ": " + note);
  return {};
}

}  // namespace hexlore
